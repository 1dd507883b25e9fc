#pragma once
// The user's requests on the books downloading: pause, resume, cancel,
// restart and toggle by asset identifier, a status refresh, and the
// explicit-content restriction. Each returns at once; the work runs on the
// controller's own queue. In the runtime the protocol is "FLBookDownloadController".

#include <string>

class FLBookDownloadController {
public:
    virtual ~FLBookDownloadController() = default;
    virtual void updateDownloadStatus() = 0;
    virtual void pauseDownloadForAssetID(const std::string& assetID) = 0;
    virtual void resumeDownloadForAssetID(const std::string& assetID) = 0;
    virtual void cancelDownloadForAssetID(const std::string& assetID) = 0;
    virtual void restartDownloadForAssetID(const std::string& assetID) = 0;
    virtual void togglePausedForAssetID_orTemporaryAssetID(const std::string& assetID,
                                                          const std::string& temporaryAssetID) = 0;
    virtual bool explicitContentRestricted() = 0;
    virtual void setExplicitContentRestricted(bool restricted) = 0;
};
