#pragma once
// A restore item that also knows its download row: the client handler that
// owns the row, the application data waiting for it in the backup, and why it
// was not asked of the store when it was not.

#include "platform/frameworks/tradewell/VSRestoreContentItem.h"
#include "vendord/downloads/controller/DownloadSessionProperties.h"

class OBRegistry;

// The key of an application's identifier-for-vendor in its restore dictionary.
inline constexpr std::string_view RestoreItemKeyVendorIdentifier = "vid";

class RestoreDownloadItem : public VSRestoreContentItem {
public:
    static Ref<RestoreDownloadItem> initWithDownloadIdentifier(int64_t downloadIdentifier);

    int64_t downloadIdentifier() const noexcept { return _downloadIdentifier; }
    std::string clientIdentifier() const;
    void setClientIdentifier(std::string identifier);
    int64_t handlerIdentifier() const;
    void setHandlerIdentifier(int64_t identifier);
    Ref<DownloadSessionProperties> downloadSessionProperties() const;
    void setDownloadSessionProperties(const DownloadSessionProperties* properties);
    Ref<OBError> error() const;
    void setError(Ref<OBError> error);
    bool hasRestoreData() const;
    void setHasRestoreData(bool has);
    int64_t restoreDataSize() const;
    void setRestoreDataSize(int64_t size);
    std::string vendorIdentifier() const;
    void setVendorIdentifier(std::string identifier);

    // The base's dictionary; an application's also names its identifier-for-vendor ("vid"): the item's
    // own, else the one its installed application or placeholder reports.
    OBValue copyRestoreDictionary() const override;

    static void obRegister(OBRegistry&);

private:
    explicit RestoreDownloadItem(int64_t downloadIdentifier) : _downloadIdentifier(downloadIdentifier) {}

    const int64_t _downloadIdentifier;
    mutable std::mutex _itemLock;
    std::string _clientIdentifier;
    int64_t _handlerIdentifier = 0;
    Ref<DownloadSessionProperties> _downloadSessionProperties;
    Ref<OBError> _error;
    bool _hasRestoreData = false;
    int64_t _restoreDataSize = 0;
    std::string _vendorIdentifier;
};
