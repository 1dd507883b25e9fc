#pragma once
// Runs one service request on a platform data task. The loader's events arrive on
// the main thread and are forwarded, in order, to four handlers on the caller's
// queue. `sendAsyncRequest…` gathers the body in memory (below 5 MiB) and ends
// once; `sendSyncRequest…` waits for it and must not run on the main thread,
// which delivers the events it waits for.

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/net/OBURLCredential.h"
#include "platform/net/OBURLSessionDelegate.h"

#include <functional>
#include <optional>

class OBDispatchQueue;
class OBError;
class OBHTTPURLResponse;
class OBRegistry;
class OBURLSession;
class OBURLSessionDataTask;
class RKURLRequest;

// The body of an asynchronous send stays below this many bytes.
inline constexpr size_t RKURLConnectionMaximumBodyLength = 5242880;

// Stream properties that keep a request off cellular interfaces, and connection properties holding them.
inline constexpr std::string_view RKStreamPropertyNoCellular = "RKStreamPropertyNoCellular";
inline constexpr std::string_view RKStreamPropertyNoExpensive = "RKStreamPropertyNoExpensive";
inline constexpr std::string_view RKConnectionPropertySocketStreamProperties = "RKConnectionPropertySocketStreamProperties";
const OBDictionary& RKNoCellularStreamProperties();
const OBDictionary& RKNoCellularConnectionProperties();

class RKURLConnection : public OBObject, public OBURLSessionDataDelegate {
public:
    using ResponseHandler = std::function<void(OBHTTPURLResponse* response)>;  // null when not HTTP
    using DataHandler = std::function<void(const OBData& chunk)>;
    using FailureHandler = std::function<void(OBError* error)>;
    using FinishedHandler = std::function<void()>;
    using Completion = std::function<void(Ref<OBHTTPURLResponse> response, std::optional<OBData> body, Ref<OBError> error)>;
    using ChallengeAnswer = std::function<void(int64_t disposition, Ref<OBURLCredential> credential)>;

    static Ref<RKURLConnection> connectionWithRequest_properties_queue(Ref<RKURLRequest> request,
                                                                       const OBDictionary* properties,
                                                                       Ref<OBDispatchQueue> queue);
    ~RKURLConnection() override;

    void start();
    void cancel();
    void setResponseReceived(ResponseHandler handler) { _responseReceived = std::move(handler); }
    void setDataReceived(DataHandler handler) { _dataReceived = std::move(handler); }
    void setFailure(FailureHandler handler) { _failure = std::move(handler); }
    void setFinishedLoading(FinishedHandler handler) { _finishedLoading = std::move(handler); }
    RKURLRequest* request() const noexcept { return _request.get(); }
    std::string description() const override;

    // The loader's events, on the main thread.
    void connection_didReceiveResponse(OBURLResponse* response);
    void connection_didReceiveData(const OBData& data);
    void connection_didFailWithError(OBError* error);
    void connectionDidFinishLoading();
    void connection_willSendRequestForAuthenticationChallenge(OBURLAuthenticationChallenge* challenge,
                                                              const ChallengeAnswer& answer);

    static Ref<RKURLConnection> sendAsyncRequest_properties_queue_block(Ref<RKURLRequest> request,
                                                                       const OBDictionary* properties,
                                                                       Ref<OBDispatchQueue> queue, Completion block);
    // The body, or nothing with the error. While it waits, `connection` (when given) holds the running
    // connection, so another thread can cancel it. On the main thread it fails the consistency check.
    static std::optional<OBData> sendSyncRequest_properties_connection_response_error(
        Ref<RKURLRequest> request, const OBDictionary* properties, Ref<RKURLConnection>* connection,
        Ref<OBHTTPURLResponse>* response, Ref<OBError>* error);

    static void obRegister(OBRegistry&);

private:
    RKURLConnection() = default;

    // The session's delegate messages, on the main queue.
    void URLSession_dataTask_didReceiveResponse_completionHandler(
        OBURLSession*, OBURLSessionDataTask*, OBURLResponse* response,
        std::function<void(OBURLSessionResponseDisposition)> completionHandler) override;
    void URLSession_dataTask_didReceiveData(OBURLSession*, OBURLSessionDataTask*, const OBData& data) override;
    void URLSession_task_didCompleteWithError(OBURLSession*, OBURLSessionTask*, OBError* error) override;
    void URLSession_task_didReceiveChallenge_completionHandler(
        OBURLSession*, OBURLSessionTask*, OBURLAuthenticationChallenge* challenge,
        std::function<void(int64_t disposition, Ref<OBURLCredential> credential)> completionHandler) override;

    void forward(std::function<void(RKURLConnection*)> event);
    void finishOnMain();

    Ref<RKURLRequest> _request;
    Ref<OBURLSession> _session;
    Ref<OBURLSessionDataTask> _task;
    Ref<OBDispatchQueue> _queue;
    bool _done = false;  // touched on the main thread only
    Ref<RKURLConnection> _running;  // the loader keeps its delegate until the end
    ResponseHandler _responseReceived;
    DataHandler _dataReceived;
    FailureHandler _failure;
    FinishedHandler _finishedLoading;
};
