#pragma once
// Key-value observation as blocks with explicit removal: each observation is
// an item, the token for removeObserver.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "vendord/frame/KeyValueObserverItem.h"

#include <string>
#include <vector>

class OBDispatchQueue;
class OBRegistry;

class KeyValueObserver : public OBObject {
public:
    static Ref<KeyValueObserver> make();
    ~KeyValueObserver() override;

    Ref<KeyValueObserverItem> observeObject_keyPath_options_usingBlock(OBObject* object, std::string keyPath,
                                                                        unsigned options, KeyValueObserverItem::Block block);
    void removeObserver(KeyValueObserverItem* item);

    static void obRegister(OBRegistry&);

private:
    KeyValueObserver();
    void impl_observe(const std::string& keyPath, OBObject* object, const OBDictionary& change, void* context);

    Ref<OBDispatchQueue> _dispatchQueue;
    std::vector<Ref<KeyValueObserverItem>> _observers;
};
