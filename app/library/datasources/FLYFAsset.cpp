/*
 * Turns a desktop sync transfer into a downloading record and keeps a reference to the transfer,
 * so the record can lead back to it.
 */
#include "FLYFAsset.h"

#include "FLAssetRecordDescription.h"

#include "platform/core/OBDate.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/syncferry/YFAsset.h"

OB_REGISTERS(FLYFAsset);

Ref<FLYFAsset> FLYFAsset::initWithYFAsset_dataSourceIdentifier(YFAsset* transfer, const std::string& dataSourceIdentifier) {
    Ref<FLYFAsset> asset = adopt(new FLYFAsset());
    asset->_syncAsset = Ref<YFAsset>(transfer);
    asset->update([&](FLAssetRecordFields& f) {
        // Without a transfer the record still gets its state, date and source, but no identifiers
        // or title.
        if (transfer) {
            // The store item names the record when there is one; otherwise assetID and storeID are
            // left alone and temporaryAssetID identifies the book.
            if (OBDictionary store = transfer->storeInfo(); store.contains("storeItemIdentifier")) {
                f.storeID = store["storeItemIdentifier"].stringValue();
                f.assetID = f.storeID;
            }
            f.temporaryAssetID = transfer->identifier();
            f.title = transfer->prettyName();
        }
        f.state = FLAssetStateDownloading;
        // The moment the record is made counts as its insertion date, so rebuilding it for the
        // same transfer gives a later one.
        f.dataSourceInsertionDate = OBDate::now();
        f.dataSourceIdentifier = dataSourceIdentifier;
    });
    return asset;
}

std::string FLYFAsset::description() const { return FLAssetRecordDescription("FLYFAsset", this, fields(), false); }

void FLYFAsset::obRegister(OBRegistry& r) {
    r.def<FLYFAsset, FLFieldsAsset>("FLYFAsset").exposed("syncAsset", &FLYFAsset::syncAsset);
}
