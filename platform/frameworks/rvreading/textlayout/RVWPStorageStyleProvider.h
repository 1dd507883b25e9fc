#pragma once
// The style provider that answers from the storage itself: each paragraph's own
// style (a fallback where it has none), and no filter delegate unless one is given.

#include "platform/core/OBObject.h"
#include "platform/frameworks/rvreading/textlayout/RVWPStyleProvider.h"

class OBRegistry;
class RVWPStorage;

class RVWPStorageStyleProvider : public OBObject, public RVWPStyleProvider {
public:
    static Ref<RVWPStorageStyleProvider> makeWithStorage(RVWPStorage* storage, OBObject* filterDelegate = nullptr,
                                                         RVSStyle* fallbackStyle = nullptr);
    Ref<RVSStyle> paragraphStyleAtParIndex_effectiveRange(uint64_t paragraph, OBRange* effectiveRange) override;
    OBObject* filterDelegate() override { return _filterDelegate.lock().get(); }
    static void obRegister(OBRegistry&);

private:
    RVWPStorageStyleProvider() = default;
    Weak<RVWPStorage> _storage;
    Weak<OBObject> _filterDelegate;
    Ref<RVSStyle> _fallback;
};
