#include "FLPlistImportingAsset.h"

#include "FLAssetRecordDescription.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(FLPlistImportingAsset);

Ref<FLPlistImportingAsset> FLPlistImportingAsset::newBlankAsset() {
    Ref<FLPlistImportingAsset> asset = adopt(new FLPlistImportingAsset());
    asset->_fields.state = FLAssetStateImporting;
    return asset;
}

#define FL_IMPORTING_ASSET_GETTER(kind, getter, key)                  \
    fl_asset_detail::kind FLPlistImportingAsset::getter() const {     \
        std::lock_guard hold(_lock);                                  \
        return _fields.getter;                                        \
    }
FL_ASSET_REQUIRED_FIELDS(FL_IMPORTING_ASSET_GETTER)
#undef FL_IMPORTING_ASSET_GETTER

FLPlistImportingAssetFields FLPlistImportingAsset::fields() const {
    std::lock_guard hold(_lock);
    return _fields;
}

void FLPlistImportingAsset::update(const std::function<void(FLPlistImportingAssetFields&)>& change) {
    std::lock_guard hold(_lock);
    change(_fields);
    // Imported books are neither ephemeral nor development builds, whatever a caller sets.
    _fields.isEphemeral = false;
    _fields.isDevelopment = false;
}

std::string FLPlistImportingAsset::description() const {
    return FLAssetRecordDescription("FLPlistImportingAsset", this, fields());
}

void FLPlistImportingAsset::obRegister(OBRegistry& r) {
    r.def<FLPlistImportingAsset, OBObject>("FLPlistImportingAsset")
        .adopts("FLAsset")
        .classMethod("newBlankAsset", &FLPlistImportingAsset::newBlankAsset)
        .exposed("url", &FLPlistImportingAsset::url);
}
