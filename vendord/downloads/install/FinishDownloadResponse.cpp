#include "vendord/downloads/install/FinishDownloadResponse.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "vendord/downloads/database/DownloadHandle.h"

OB_REGISTERS(FinishDownloadResponse);

Ref<FinishDownloadResponse> FinishDownloadResponse::make() { return adopt(new FinishDownloadResponse()); }
FinishDownloadResponse::FinishDownloadResponse() = default;
FinishDownloadResponse::~FinishDownloadResponse() = default;

void FinishDownloadResponse::setDownloadHandle(Ref<DownloadHandle> handle) { _downloadHandle = std::move(handle); }

std::string_view FinishDownloadResponse::textForResult(int64_t result) {
    switch (result) {
    case FinishDownloadResultFailed: return "Failed";
    case FinishDownloadResultAssetBlocked: return "Asset Blocked";
    case FinishDownloadResultDownloadRemoved: return "Download Removed";
    case FinishDownloadResultFailedPermanently: return "Failed Permanently";
    case FinishDownloadResultSuccess: return "Success";
    case FinishDownloadResultUsingHandler: return "Using Handler";
    case FinishDownloadResultFailedInstallationVerification: return "Failed Installation Verfication";
    case FinishDownloadResultKeepingSafeHarborData: return "Finish download result keeping safe harbor data";
    default: return "Unknown";
    }
}

std::string FinishDownloadResponse::description() const {
    return obStringWithFormat("<FinishDownloadResponse: download: %lld, result: %@>", (long long)_downloadIdentifier,
                              std::string(textForResult(_result)));
}

void FinishDownloadResponse::obRegister(OBRegistry& r) {
    r.def<FinishDownloadResponse, OBObject>("FinishDownloadResponse")
        .exposed("result", &FinishDownloadResponse::result)
        .exposed("downloadIdentifier", &FinishDownloadResponse::downloadIdentifier)
        .exposed("mediaAssetIdentifier", &FinishDownloadResponse::mediaAssetIdentifier);
}
