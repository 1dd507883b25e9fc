/*
 * Gives a proofing book's record its FLAsset getters, one per required field, with each access to
 * the shared fields made under a single lock.
 */
#include "FLProofingAsset.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(FLProofingAsset);

#define FL_PROOFING_ASSET_GETTER(kind, getter, key) \
    fl_asset_detail::kind FLProofingAsset::getter() const {  \
        std::lock_guard hold(_lock);                         \
        return _fields.getter;                               \
    }
FL_ASSET_REQUIRED_FIELDS(FL_PROOFING_ASSET_GETTER)
#undef FL_PROOFING_ASSET_GETTER

FLProofingAssetFields FLProofingAsset::fields() const {
    std::lock_guard hold(_lock);
    return _fields;
}

// The callback runs with the lock held, and std::mutex is not recursive: calling a getter,
// fields() or update() on the same asset from inside it would deadlock.
void FLProofingAsset::update(const std::function<void(FLProofingAssetFields&)>& change) {
    std::lock_guard hold(_lock);
    change(_fields);
}

void FLProofingAsset::obRegister(OBRegistry& r) { r.def<FLProofingAsset, OBObject>("FLProofingAsset").adopts("FLAsset"); }
