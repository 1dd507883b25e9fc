#include "vendord/downloads/pipeline/PrepareDownloadResponse.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/net/OBURLRequest.h"
#include "vendord/downloads/database/DownloadHandle.h"

OB_REGISTERS(PrepareDownloadResponse);

PrepareDownloadResponse::PrepareDownloadResponse() = default;
PrepareDownloadResponse::~PrepareDownloadResponse() = default;

Ref<PrepareDownloadResponse> PrepareDownloadResponse::make() { return adopt(new PrepareDownloadResponse()); }

void PrepareDownloadResponse::setError(Ref<OBError> error) { _error = std::move(error); }
void PrepareDownloadResponse::setURLRequest(Ref<OBURLRequest> request) { _URLRequest = std::move(request); }
void PrepareDownloadResponse::setDownloadHandle(Ref<DownloadHandle> handle) { _downloadHandle = std::move(handle); }

bool PrepareDownloadResponse::isSuccessfulPreparation() const noexcept {
    return _result == PrepareDownloadResultPrepared || _result == PrepareDownloadResultFinishOnly;
}

std::string PrepareDownloadResponse::URLSessionIdentifier() const {
    std::string identifier = "com.orivane.vendord.";
    if (_clientIdentifier && !_clientIdentifier->empty()) identifier += *_clientIdentifier + ".";
    if (_clientSecondaryIdentifier && !_clientSecondaryIdentifier->empty()) identifier += *_clientSecondaryIdentifier + ".";
    if (_discretionary) identifier += "discretionary.";
    if (_requiresPowerPluggedIn) identifier += "powered.";
    if (_URLRequest && !_URLRequest->allowsCellularAccess()) identifier += "wifi.";
    if (_timeoutIntervalForRequest > 0) identifier += obStringWithFormat("timeout_%f.", _timeoutIntervalForRequest);
    identifier += _mediaAssetOptions ? "av" : "default";
    return identifier;
}

std::string PrepareDownloadResponse::description() const {
    return obStringWithFormat("<PrepareDownloadResponse: download: %lld, asset: %lld, result: %lld>", (long long)_downloadIdentifier,
                              (long long)_mediaAssetIdentifier, (long long)_result);
}

void PrepareDownloadResponse::obRegister(OBRegistry& r) {
    r.def<PrepareDownloadResponse, OBObject>("PrepareDownloadResponse")
        .exposed("downloadIdentifier", &PrepareDownloadResponse::downloadIdentifier)
        .exposed("result", &PrepareDownloadResponse::result)
        .exposed("URLSessionIdentifier", &PrepareDownloadResponse::URLSessionIdentifier);
}
