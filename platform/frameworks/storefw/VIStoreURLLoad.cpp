#include "platform/frameworks/storefw/VIStoreURLLoad.h"

#include "platform/core/OBDate.h"
#include "platform/core/OBRuntime.h"
#include "platform/net/OBURLError.h"
#include "platform/net/OBURLSession.h"
#include "platform/net/OBURLSessionTask.h"
#include "platform/net/OBURLSessionDataTask.h"

OB_REGISTERS(VIStoreURLLoad);

Ref<VIStoreURLLoad> VIStoreURLLoad::make(VIURLOperationDataProvider* provider, size_t maximumBodyBytes) {
    Ref<VIStoreURLLoad> load = adopt(new VIStoreURLLoad());
    load->_provider = Ref<VIURLOperationDataProvider>(provider);
    load->_maximumBodyBytes = maximumBodyBytes;
    return load;
}

void VIStoreURLLoad::URLSession_dataTask_didReceiveResponse_completionHandler(
    OBURLSession*, OBURLSessionDataTask*, OBURLResponse* response, std::function<void(OBURLSessionResponseDisposition)> completionHandler) {
    Ref<OBHTTPURLResponse> http(dynamic_cast<OBHTTPURLResponse*>(response));
    bool succeeded = http && http->statusCode() >= 200 && http->statusCode() < 300;
    Ref<OBError> error;
    // Only a successful body goes to a streaming provider; a failure's stays here for the caller.
    bool streamed = succeeded && _provider && _provider->streamsBody();
    if (streamed && !_provider->beginStream(&error)) {
        failWith(error);
        return completionHandler(OBURLSessionResponseCancel);
    }
    {
        std::lock_guard guard(_lock);
        _result.response = http;
        _result.streamed = streamed;
        _result.responseTime = OBDate::now().timeIntervalSinceReferenceDate();
    }
    completionHandler(OBURLSessionResponseAllow);
}

void VIStoreURLLoad::URLSession_dataTask_didReceiveData(OBURLSession*, OBURLSessionDataTask* task, const OBData& data) {
    Ref<OBError> error;
    bool streamed;
    {
        std::lock_guard guard(_lock);
        if (_result.error) return;
        streamed = _result.streamed;
        if (!streamed && _result.body.length() + data.length() > _maximumBodyBytes)
            error = OBError::make(std::string(OBURLErrorDomain), OBURLErrorDataLengthExceedsMaximum, "The answer is too long");
        else if (!streamed)
            _result.body.append(data);
    }
    if (!error && streamed) _provider->appendStreamData(data, &error);
    if (!error) return;
    failWith(error);
    task->cancel();
}

void VIStoreURLLoad::URLSession_task_didCompleteWithError(OBURLSession*, OBURLSessionTask*, OBError* error) {
    bool abandon;
    {
        std::lock_guard guard(_lock);
        if (error && !_result.error) _result.error = Ref<OBError>(error);
        abandon = _result.streamed && _result.error;
    }
    if (abandon) _provider->abandonStream();
    _done->signal();
}

void VIStoreURLLoad::failWith(Ref<OBError> error) {
    std::lock_guard guard(_lock);
    if (!_result.error) _result.error = std::move(error);
}

VIStoreURLLoad::Result VIStoreURLLoad::result() {
    std::lock_guard guard(_lock);
    return _result;
}

void VIStoreURLLoad::obRegister(OBRegistry& r) {
    r.def<VIStoreURLLoad, OBObject>("VIStoreURLLoad")
        .adopts("OBURLSessionDataDelegate")
        .exposed("URLSession:dataTask:didReceiveResponse:completionHandler:", &VIStoreURLLoad::URLSession_dataTask_didReceiveResponse_completionHandler)
        .exposed("URLSession:dataTask:didReceiveData:", &VIStoreURLLoad::URLSession_dataTask_didReceiveData)
        .exposed("URLSession:task:didCompleteWithError:", &VIStoreURLLoad::URLSession_task_didCompleteWithError);
}
