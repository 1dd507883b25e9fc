#include "vendord/inapp/Download+MicroPayment.h"

#include "platform/frameworks/tradewell/VSDownloadPolicy.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "vendord/downloads/install/Download.h"
#include "vendord/downloads/install/DownloadAsset.h"
#include "vendord/inapp/MicroPaymentDownload.h"

namespace {

// Only a known size or chunk size is worth a column; zero or none leaves the pipeline to find out.
OBValue positiveOrNone(const OBValue& value) {
    return value.isNumber() && value.longLongValue() > 0 ? OBValue(value.longLongValue()) : OBValue();
}

}  // namespace

Ref<Download> DownloadInitWithMicroPaymentDownload_clientID(MicroPaymentDownload* record, const std::string& clientID) {
    Ref<Download> download = Download::make();
    if (!record) return download;
    const int64_t identifier = record->downloadID();
    download->setDatabaseID(identifier);
    download->setValue_forProperty(OBValue(clientID), "client_id");
    download->setValue_forProperty(OBValue(identifier), VSSQLEntityPropertyPersistentID);
    download->setValue_forProperty(OBValue(true), "suppress_error_dialogs");
    download->setValue_forProperty(OBValue(true), "is_from_store");
    download->setValue_forProperty(OBValue(std::string(VSDownloadKindInAppContent)), "kind");
    OBValue key = record->valueForKey("downloadKey");
    if (key.isString()) download->setValue_forProperty(key, "store_download_key");
    download->setDownloadPolicy(VSDownloadPolicy::initWithDownloadKind_URLBagType(std::string(VSDownloadKindSoftwareApplication), 0).get());

    Ref<DownloadAsset> asset = DownloadAsset::make();
    OBValue hashes = record->valueForKey("hashArrayData");
    if (hashes.isData()) asset->setValue_forProperty(hashes, "hash_array");
    asset->setValue_forProperty(OBValue(std::string(VSDownloadAssetTypeMedia)), "asset_type");
    if (auto url = record->remoteURL()) asset->setValue_forProperty(OBValue(*url), "url");
    if (OBValue total = positiveOrNone(record->valueForKey("contentLength")); !total.isNull())
        asset->setValue_forProperty(total, "bytes_total");
    if (OBValue chunk = positiveOrNone(record->valueForKey("hashChunkSize")); !chunk.isNull())
        asset->setValue_forProperty(chunk, "bytes_to_hash");
    download->setAssets({asset});
    return download;
}
