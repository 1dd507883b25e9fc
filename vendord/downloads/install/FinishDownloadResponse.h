#pragma once
// How finishing a download (or one of its steps) ended: the result, its error,
// the download and asset, where the asset was installed, the handle and, when a
// handler took the phase, the handler's session.

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"

#include <cstdint>
#include <string>
#include <string_view>

class DownloadHandle;
class OBRegistry;

enum FinishDownloadResult : int64_t {
    FinishDownloadResultFailed = 0,
    FinishDownloadResultAssetBlocked = 1,
    FinishDownloadResultDownloadRemoved = 2,
    FinishDownloadResultFailedPermanently = 3,
    FinishDownloadResultSuccess = 4,
    FinishDownloadResultUsingHandler = 5,
    FinishDownloadResultFailedInstallationVerification = 6,
    FinishDownloadResultKeepingSafeHarborData = 7,
};

class FinishDownloadResponse : public OBObject {
public:
    static Ref<FinishDownloadResponse> make();
    ~FinishDownloadResponse() override;

    int64_t assetBlockedReason() const noexcept { return _assetBlockedReason; }
    void setAssetBlockedReason(int64_t reason) { _assetBlockedReason = reason; }
    int64_t result() const noexcept { return _result; }
    void setResult(int64_t result) { _result = result; }
    OBError* error() const noexcept { return _error.get(); }
    void setError(Ref<OBError> error) { _error = std::move(error); }
    int64_t downloadIdentifier() const noexcept { return _downloadIdentifier; }
    void setDownloadIdentifier(int64_t identifier) { _downloadIdentifier = identifier; }
    int64_t mediaAssetIdentifier() const noexcept { return _mediaAssetIdentifier; }
    void setMediaAssetIdentifier(int64_t identifier) { _mediaAssetIdentifier = identifier; }
    const std::string& mediaAssetInstallPath() const noexcept { return _mediaAssetInstallPath; }
    void setMediaAssetInstallPath(std::string path) { _mediaAssetInstallPath = std::move(path); }
    DownloadHandle* downloadHandle() const noexcept { return _downloadHandle.get(); }
    void setDownloadHandle(Ref<DownloadHandle> handle);
    OBObject* downloadHandlerSession() const noexcept { return _downloadHandlerSession.get(); }
    void setDownloadHandlerSession(Ref<OBObject> session) { _downloadHandlerSession = std::move(session); }

    // The text logged for a result.
    static std::string_view textForResult(int64_t result);
    std::string description() const override;
    static void obRegister(OBRegistry&);

private:
    FinishDownloadResponse();
    int64_t _assetBlockedReason = 0;
    int64_t _result = FinishDownloadResultFailed;
    Ref<OBError> _error;
    int64_t _downloadIdentifier = 0;
    int64_t _mediaAssetIdentifier = 0;
    std::string _mediaAssetInstallPath;
    Ref<DownloadHandle> _downloadHandle;
    Ref<OBObject> _downloadHandlerSession;
};
