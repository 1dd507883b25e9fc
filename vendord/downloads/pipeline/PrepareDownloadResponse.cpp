#include "vendord/downloads/pipeline/PrepareDownloadResponse.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/core/OBURL.h"
#include "platform/net/OBURLRequest.h"
#include "platform/net/OBURLSession.h"
#include "platform/net/OBURLSessionAssetDownloadTask.h"
#include "platform/net/OBURLSessionConfiguration.h"
#include "vendord/downloads/pipeline/DownloadDataConsumer.h"
#include "vendord/downloads/pipeline/OBURLSessionTask+Daemon.h"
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

Ref<OBURLSessionConfiguration> PrepareDownloadResponse::sessionConfiguration() const {
    std::string identifier = URLSessionIdentifier();
    Ref<OBURLSessionConfiguration> configuration = _mediaAssetOptions
                                                       ? OBURLSessionConfiguration::AVBackgroundSessionConfigurationWithIdentifier(identifier)
                                                       : OBURLSessionConfiguration::backgroundSessionConfigurationWithIdentifier(identifier);
    configuration->setAllowsCellularAccess(!_URLRequest || _URLRequest->allowsCellularAccess());
    configuration->setDiscretionary(_discretionary);
    configuration->setHTTPCookieAcceptPolicy(1);
    configuration->setHTTPShouldSetCookies(false);
    configuration->setHTTPShouldUsePipelining(true);
    configuration->setRequestCachePolicy(OBURLRequestReloadIgnoringLocalCacheData);
    configuration->setSessionSendsLaunchEvents(true);
    configuration->setAllowsRetryForBackgroundDataTasks(true);
    configuration->setRequiresPowerPluggedIn(_requiresPowerPluggedIn);
    configuration->setSourceApplicationBundleIdentifier(_clientIdentifier.value_or(""));
    configuration->setSourceApplicationSecondaryIdentifier(_clientSecondaryIdentifier.value_or(""));
    if (_timeoutIntervalForRequest > 0) configuration->setTimeoutIntervalForRequest(_timeoutIntervalForRequest);
    return configuration;
}

Ref<OBURLSessionTask> PrepareDownloadResponse::sessionTaskWithSession(OBURLSession* session) const {
    if (!session) return nullptr;
    Ref<OBURLSessionTask> task;
    if (_mediaAssetOptions && _URLRequest) {
        task = session->assetDownloadTaskWithURL_destinationURL_options(_URLRequest->URL(), OBURL::fileURLWithPath(_destinationPath),
                                                                         *_mediaAssetOptions);
    } else if (_URLRequest) {
        Ref<OBURLSessionDataTask> data = session->dataTaskWithRequest(_URLRequest);
        OBURLSessionTask_setMelodexStoreDataConsumer(data.get(), dynamic_cast<DownloadDataConsumer*>(_dataConsumer.get()));
        task = data;
    }
    if (!task) return nullptr;
    // Task priorities run 200 (lowest) to 500 (restores); the session orders waiting tasks by them.
    task->setPriority(float(_taskPriority) / 1000.0f);
    task->setBytesPerSecondLimit(_bytesPerSecondLimit);
    if (_loadingPriority.isNumber()) task->setLoadingPriority(_loadingPriority.doubleValue());
    return task;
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
