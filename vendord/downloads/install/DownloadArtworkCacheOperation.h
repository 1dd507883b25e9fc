#pragma once
// The thumbnail artwork of one download as data: loaded once from its
// thumbnail URL and kept as "thumbnail" in the download's own folder, so later
// requests are answered from the file.

#include "platform/core/OBData.h"
#include "platform/frameworks/storefw/VIOperation.h"

#include <mutex>
#include <optional>
#include <string>

class OBRegistry;
class OBURL;

class DownloadArtworkCacheOperation : public VIOperation {
public:
    // The most a thumbnail may be, from the network or a file.
    static constexpr size_t kMaximumArtworkSize = size_t(16) << 20;

    static Ref<DownloadArtworkCacheOperation> initWithDownloadIdentifier_thumbnailURL(int64_t downloadID, Ref<OBURL> thumbnailURL);
    static Ref<DownloadArtworkCacheOperation> initWithStoreDownloadIdentifier_thumbnailURL(int64_t downloadID, Ref<OBURL> thumbnailURL);
    ~DownloadArtworkCacheOperation() override;

    // A "file" thumbnail is read only inside the download's folder or this folder (the client's container).
    void setClientContainerPath(std::string path) { _clientContainerPath = std::move(path); }
    std::optional<OBData> artworkData() const;
    bool isStoreDownload() const noexcept { return _isStoreDownload; }

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    DownloadArtworkCacheOperation() = default;
    void _setArtworkData(std::optional<OBData> data);
    std::optional<OBData> _loadFileArtwork(const std::string& path, Ref<OBError>* error) const;
    std::optional<OBData> _fetchArtwork(Ref<OBError>* error);

    int64_t _downloadID = 0;
    Ref<OBURL> _thumbnailURL;
    bool _isStoreDownload = false;
    std::string _clientContainerPath;
    mutable std::mutex _artworkLock;
    std::optional<OBData> _artworkData;
};
