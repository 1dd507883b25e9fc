#pragma once
// One observation of a KeyValueObserver: the object (held weakly: an object
// that went is skipped), the key path and the block given the change.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <functional>
#include <string>

class OBRegistry;

class KeyValueObserverItem : public OBObject {
public:
    using Block = std::function<void(const OBDictionary& change)>;
    static Ref<KeyValueObserverItem> make(OBObject* object, std::string keyPath, Block block);

    Ref<OBObject> object() const { return _object.lock(); }
    const std::string& keyPath() const noexcept { return _keyPath; }
    const Block& block() const noexcept { return _block; }

    static void obRegister(OBRegistry&);

private:
    KeyValueObserverItem() = default;
    Weak<OBObject> _object;
    std::string _keyPath;
    Block _block;
};
