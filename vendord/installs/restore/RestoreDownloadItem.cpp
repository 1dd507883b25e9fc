#include "vendord/installs/restore/RestoreDownloadItem.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/system/PSApplicationProxy.h"
#include "vendord/downloads/controller/DownloadSessionProperties.h"

OB_REGISTERS(RestoreDownloadItem);

Ref<RestoreDownloadItem> RestoreDownloadItem::initWithDownloadIdentifier(int64_t downloadIdentifier) {
    return adopt(new RestoreDownloadItem(downloadIdentifier));
}

std::string RestoreDownloadItem::clientIdentifier() const {
    std::lock_guard guard(_itemLock);
    return _clientIdentifier;
}

void RestoreDownloadItem::setClientIdentifier(std::string identifier) {
    std::lock_guard guard(_itemLock);
    _clientIdentifier = std::move(identifier);
}

int64_t RestoreDownloadItem::handlerIdentifier() const {
    std::lock_guard guard(_itemLock);
    return _handlerIdentifier;
}

void RestoreDownloadItem::setHandlerIdentifier(int64_t identifier) {
    std::lock_guard guard(_itemLock);
    _handlerIdentifier = identifier;
}

Ref<DownloadSessionProperties> RestoreDownloadItem::downloadSessionProperties() const {
    std::lock_guard guard(_itemLock);
    return _downloadSessionProperties ? _downloadSessionProperties->copy() : nullptr;
}

void RestoreDownloadItem::setDownloadSessionProperties(const DownloadSessionProperties* properties) {
    std::lock_guard guard(_itemLock);
    _downloadSessionProperties = properties ? properties->copy() : nullptr;
}

Ref<OBError> RestoreDownloadItem::error() const {
    std::lock_guard guard(_itemLock);
    return _error;
}

void RestoreDownloadItem::setError(Ref<OBError> error) {
    std::lock_guard guard(_itemLock);
    _error = std::move(error);
}

bool RestoreDownloadItem::hasRestoreData() const {
    std::lock_guard guard(_itemLock);
    return _hasRestoreData;
}

void RestoreDownloadItem::setHasRestoreData(bool has) {
    std::lock_guard guard(_itemLock);
    _hasRestoreData = has;
}

int64_t RestoreDownloadItem::restoreDataSize() const {
    std::lock_guard guard(_itemLock);
    return _restoreDataSize;
}

void RestoreDownloadItem::setRestoreDataSize(int64_t size) {
    std::lock_guard guard(_itemLock);
    _restoreDataSize = size;
}

std::string RestoreDownloadItem::vendorIdentifier() const {
    std::lock_guard guard(_itemLock);
    return _vendorIdentifier;
}

void RestoreDownloadItem::setVendorIdentifier(std::string identifier) {
    std::lock_guard guard(_itemLock);
    _vendorIdentifier = std::move(identifier);
}

OBValue RestoreDownloadItem::copyRestoreDictionary() const {
    OBValue base = VSRestoreContentItem::copyRestoreDictionary();
    if (!base.isDictionary() || !VSDownloadKindIsSoftwareKind(downloadKind())) return base;
    std::string vendor = vendorIdentifier();
    if (vendor.empty())
        if (Ref<PSApplicationProxy> application = PSApplicationProxy::applicationProxyForIdentifier_placeholder(bundleIdentifier(), true))
            vendor = application->deviceIdentifierForVendor();
    if (vendor.empty()) return base;
    OBDictionary dictionary = base.dictionary();
    dictionary.set(std::string(RestoreItemKeyVendorIdentifier), OBValue(vendor));
    return OBValue(std::move(dictionary));
}

void RestoreDownloadItem::obRegister(OBRegistry& r) {
    r.def<RestoreDownloadItem, VSRestoreContentItem>("RestoreDownloadItem")
        .exposed("downloadIdentifier", &RestoreDownloadItem::downloadIdentifier)
        .exposed("hasRestoreData", &RestoreDownloadItem::hasRestoreData)
        .exposed("restoreDataSize", &RestoreDownloadItem::restoreDataSize)
        .exposed("vendorIdentifier", &RestoreDownloadItem::vendorIdentifier);
}
