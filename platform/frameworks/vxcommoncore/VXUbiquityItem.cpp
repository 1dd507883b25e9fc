/*
 * Answers questions about one cloud file by looking up the matching attribute of the metadata item
 * it holds. Nothing is cached here, so two calls in a row can differ if the item's attributes
 * change between them.
 */
#include "VXUbiquityItem.h"

#include "platform/core/OBRuntime.h"
#include "platform/system/skyvault/PSMetadataItem.h"

OB_REGISTERS(VXUbiquityItem);

Ref<VXUbiquityItem> VXUbiquityItem::make(Ref<PSMetadataItem> item) { return adopt(new VXUbiquityItem(std::move(item))); }

Ref<OBURL> VXUbiquityItem::url() const { return _item->valueForAttribute(PSMetadataItemURLKey).objectAs<OBURL>(); }

// Compares the download status with the one value that counts as local; any other status string
// makes the file not local, and isNotLocal is simply the reverse.
bool VXUbiquityItem::isLocal() const {
    return _item->valueForAttribute(PSMetadataUbiquitousItemDownloadingStatusKey).string() ==
           PSMetadataUbiquitousItemDownloadingStatusCurrent;
}

bool VXUbiquityItem::isDownloading() const {
    return _item->valueForAttribute(PSMetadataUbiquitousItemIsDownloadingKey).boolValue();
}
// Hands on the raw value rather than a number, so that a caller can tell null, no percentage
// known, from a real 0.
OBValue VXUbiquityItem::downloadingPercent() const {
    return _item->valueForAttribute(PSMetadataUbiquitousItemPercentDownloadedKey);
}
bool VXUbiquityItem::isUploading() const {
    return _item->valueForAttribute(PSMetadataUbiquitousItemIsUploadingKey).boolValue();
}
bool VXUbiquityItem::isUploaded() const {
    return _item->valueForAttribute(PSMetadataUbiquitousItemIsUploadedKey).boolValue();
}
Ref<OBError> VXUbiquityItem::uploadingError() const {
    return _item->valueForAttribute(PSMetadataUbiquitousItemUploadingErrorKey).objectAs<OBError>();
}
OBValue VXUbiquityItem::uploadingPercent() const {
    return _item->valueForAttribute(PSMetadataUbiquitousItemPercentUploadedKey);
}
// Kept as a value and not turned into a bool, because null would then look the same as "no
// conflict".
OBValue VXUbiquityItem::unresolvedConflict() const {
    return _item->valueForAttribute(PSMetadataUbiquitousItemHasUnresolvedConflictsKey);
}

void VXUbiquityItem::obRegister(OBRegistry& r) {
    r.def<VXUbiquityItem, OBObject>("VXUbiquityItem")
        .exposed("url", &VXUbiquityItem::url)
        .exposed("isLocal", &VXUbiquityItem::isLocal)
        .exposed("isNotLocal", &VXUbiquityItem::isNotLocal)
        .exposed("isDownloading", &VXUbiquityItem::isDownloading)
        .exposed("downloadingPercent", &VXUbiquityItem::downloadingPercent)
        .exposed("isUploading", &VXUbiquityItem::isUploading)
        .exposed("isUploaded", &VXUbiquityItem::isUploaded)
        .exposed("uploadingError", &VXUbiquityItem::uploadingError)
        .exposed("uploadingPercent", &VXUbiquityItem::uploadingPercent)
        .exposed("unresolvedConflict", &VXUbiquityItem::unresolvedConflict);
}
