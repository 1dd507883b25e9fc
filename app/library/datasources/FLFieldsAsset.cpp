/*
 * Getters and fields() return copies made under the record's lock, so a reader holds no reference
 * into the guarded struct while update() changes it.
 */
#include "FLFieldsAsset.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(FLFieldsAsset);

#define FL_RECORD_GETTER(kind, getter, key)                  \
    fl_asset_detail::kind FLFieldsAsset::getter() const {    \
        std::lock_guard hold(_lock);                         \
        return _fields.getter;                               \
    }
FL_ASSET_REQUIRED_FIELDS(FL_RECORD_GETTER)
#undef FL_RECORD_GETTER

FLAssetRecordFields FLFieldsAsset::fields() const {
    std::lock_guard hold(_lock);
    return _fields;
}

void FLFieldsAsset::update(const std::function<void(FLAssetRecordFields&)>& change) {
    std::lock_guard hold(_lock);
    // Runs with the non-recursive mutex held, so the callback must work on the struct it is given
    // and not call this record's own methods.
    change(_fields);
}

void FLFieldsAsset::obRegister(OBRegistry& r) {
    r.def<FLFieldsAsset, OBObject>("FLFieldsAsset").adopts("FLAsset").exposed("url", &FLFieldsAsset::url);
}
