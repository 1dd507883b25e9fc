#pragma once
// One load of a store URL operation, as the URL session's delegate: it notes
// when the response came, and takes the body as it arrives, into its data
// provider when that streams a successful body (a file), else in memory up to
// a bound (a longer body fails the load with the URL layer's -1103).

#include "platform/core/OBData.h"
#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/frameworks/storefw/VIURLOperationDataProvider.h"
#include "platform/net/OBHTTPURLResponse.h"
#include "platform/net/OBURLSessionDelegate.h"

#include <mutex>

class OBRegistry;

class VIStoreURLLoad : public OBObject, public OBURLSessionDataDelegate {
public:
    static Ref<VIStoreURLLoad> make(VIURLOperationDataProvider* provider, size_t maximumBodyBytes);

    void URLSession_dataTask_didReceiveResponse_completionHandler(
        OBURLSession*, OBURLSessionDataTask*, OBURLResponse* response,
        std::function<void(OBURLSessionResponseDisposition)> completionHandler) override;
    void URLSession_dataTask_didReceiveData(OBURLSession*, OBURLSessionDataTask* task, const OBData& data) override;
    void URLSession_task_didCompleteWithError(OBURLSession*, OBURLSessionTask*, OBError* error) override;

    // Waits for the end of the load.
    void waitUntilDone() { _done->wait(OBDispatchTimeForever); }
    // After the end.
    struct Result {
        OBData body;  // empty when streamed
        bool streamed = false;
        Ref<OBHTTPURLResponse> response;
        Ref<OBError> error;
        double responseTime = 0;  // seconds since the reference date
    };
    Result result();

    static void obRegister(OBRegistry&);

private:
    VIStoreURLLoad() = default;
    void failWith(Ref<OBError> error);

    Ref<VIURLOperationDataProvider> _provider;
    size_t _maximumBodyBytes = 0;
    Ref<OBDispatchSemaphore> _done = OBDispatchSemaphore::make(0);
    std::mutex _lock;
    Result _result;
};
