#include "FLYFAsset.h"

#include "FLAssetRecordDescription.h"

#include "platform/core/OBDate.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/syncferry/YFAsset.h"

OB_REGISTERS(FLYFAsset);

Ref<FLYFAsset> FLYFAsset::initWithYFAsset_dataSourceIdentifier(YFAsset* transfer, const std::string& dataSourceIdentifier) {
    Ref<FLYFAsset> asset = adopt(new FLYFAsset());
    asset->_syncAsset = Ref<YFAsset>(transfer);
    FLPlistImportingAssetFields& f = asset->_fields;
    if (transfer) {
        if (OBDictionary store = transfer->storeInfo(); store.contains("storeItemIdentifier")) {
            f.storeID = store["storeItemIdentifier"].stringValue();
            f.assetID = f.storeID;
        }
        f.temporaryAssetID = transfer->identifier();
        f.title = transfer->prettyName();
    }
    f.state = FLAssetStateDownloading;
    f.dataSourceInsertionDate = OBDate::now();
    f.dataSourceIdentifier = dataSourceIdentifier;
    return asset;
}

#define FL_YF_ASSET_GETTER(kind, getter, key)             \
    fl_asset_detail::kind FLYFAsset::getter() const {     \
        std::lock_guard hold(_lock);                      \
        return _fields.getter;                            \
    }
FL_ASSET_REQUIRED_FIELDS(FL_YF_ASSET_GETTER)
#undef FL_YF_ASSET_GETTER

FLPlistImportingAssetFields FLYFAsset::fields() const {
    std::lock_guard hold(_lock);
    return _fields;
}

void FLYFAsset::update(const std::function<void(FLPlistImportingAssetFields&)>& change) {
    std::lock_guard hold(_lock);
    change(_fields);
    _fields.isEphemeral = false;
}

std::string FLYFAsset::description() const { return FLAssetRecordDescription("FLYFAsset", this, fields(), false); }

void FLYFAsset::obRegister(OBRegistry& r) {
    r.def<FLYFAsset, OBObject>("FLYFAsset")
        .adopts("FLAsset")
        .exposed("url", &FLYFAsset::url)
        .exposed("syncAsset", &FLYFAsset::syncAsset);
}
