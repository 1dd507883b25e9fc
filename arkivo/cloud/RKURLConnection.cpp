/*
 * Turns the callbacks of a session with a single data task into handler calls on the caller's
 * queue. Session messages arrive on the main queue, are dropped or refused once _done is set, and
 * otherwise pass to the connection_… methods, which log and forward them. Failure, finish and
 * cancel each set _done there, so the first end wins, and finishOnMain then releases the session
 * and the connection's hold on itself. The asynchronous send installs four handlers that share one
 * state, and the synchronous send blocks on a semaphore over it. Handlers must be set before
 * start().
 */
#include "RKURLConnection.h"

#include "arkivo/cloud/RKURLRequest.h"
#include "platform/core/OBException.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/dispatch/OBThread.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/frameworks/rekeep/RKLog.h"
#include "platform/frameworks/rekeep/RKStringWithCollections.h"
#include "platform/net/OBHTTPURLResponse.h"
#include "platform/net/OBMutableURLRequest.h"
#include "platform/net/OBURLAuthenticationChallenge.h"
#include "platform/net/OBURLError.h"
#include "platform/net/OBURLProtectionSpace.h"
#include "platform/net/OBURLSession.h"
#include "platform/net/OBURLSessionConfiguration.h"

#include <cctype>

OB_REGISTERS(RKURLConnection);

namespace {

constexpr const char* kFile = "RKURLConnection";

// Header fields whose values are secrets: logs get their names only.
bool isSecretHeader(std::string name) {
    // Header names are case-insensitive, so "X-Auth-Token" is folded to "x-auth-token" before
    // matching. The cast matters because tolower is undefined for negative values, which a plain
    // char may hold.
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    return name == "authorization" || name == "proxy-authorization" || name == "cookie" ||
           name.find("token") != std::string::npos;
}

// Fills a separate dictionary, so the headers that are really sent keep their values while the log
// still shows which names were present.
OBDictionary withSecretsWithheld(const OBDictionary& headers) {
    OBDictionary shown;
    for (const auto& [name, value] : headers) shown.set(name, isSecretHeader(name) ? OBValue("<withheld>") : value);
    return shown;
}

// The URL's path and query: never its user or password.
std::string pathAndQuery(const OBURL* url) {
    // A path "/v1/files" with query "x=1" gives "/v1/files?x=1"; without a query the question mark
    // is left out too.
    if (!url) return "(null)";
    std::string text = url->path();
    if (std::optional<std::string> query = url->query()) text += obStringWithFormat("?%@", *query);
    return text;
}

// No properties means cellular is allowed. With RKNoCellularConnectionProperties() the nested
// stream dictionary holds true for the no-cellular key, so this returns false.
bool allowsCellular(const OBDictionary* properties) {
    if (!properties) return true;
    const OBValue& stream = (*properties)[RKConnectionPropertySocketStreamProperties];
    return !stream[RKStreamPropertyNoCellular].boolValue();
}

Ref<OBError> urlError(int64_t code, std::string_view message) {
    return OBError::make(std::string(OBURLErrorDomain), code, message);
}

// Throws and never returns, so code after a failed check does not run.
[[noreturn]] void failConsistency(const std::string& message) {
    throw OBException(OBInternalInconsistencyException, message);
}

}  // namespace

// Built on the first call and kept for the life of the program, so callers may hold the reference;
// initialization of a local static is thread-safe.
const OBDictionary& RKNoCellularStreamProperties() {
    static const OBDictionary properties = {{std::string(RKStreamPropertyNoCellular), OBValue(true)},
                                            {std::string(RKStreamPropertyNoExpensive), OBValue(false)}};
    return properties;
}

const OBDictionary& RKNoCellularConnectionProperties() {
    static const OBDictionary properties = {
        {std::string(RKConnectionPropertySocketStreamProperties), OBValue(RKNoCellularStreamProperties())}};
    return properties;
}

// Builds the session and its task but sends nothing until start(). The properties are read only
// during this call, so the pointer need not outlive it.
Ref<RKURLConnection> RKURLConnection::connectionWithRequest_properties_queue(Ref<RKURLRequest> request,
                                                                             const OBDictionary* properties,
                                                                             Ref<OBDispatchQueue> queue) {
    Ref<RKURLConnection> connection = adopt(new RKURLConnection());
    connection->_request = std::move(request);
    connection->_queue = std::move(queue);
    // An ephemeral session keeps its cache, cookies and credentials in memory instead of on disk.
    Ref<OBURLSessionConfiguration> configuration = OBURLSessionConfiguration::ephemeralSessionConfiguration();
    configuration->setAllowsCellularAccess(allowsCellular(properties));
    // Delivery on the main queue is what lets _done go without a lock; another delegate queue
    // would break that.
    connection->_session = OBURLSession::sessionWithConfiguration_delegate_delegateQueue(
        configuration, connection.get(), OBOperationQueue::mainQueue());
    // URLRequest() builds a new platform request here, so headers changed on the RKURLRequest
    // afterwards do not reach the task.
    connection->_task = connection->_session->dataTaskWithRequest(connection->_request->URLRequest());
    return connection;
}

// A started connection holds itself until it ends, so this runs for one that was never started or
// has already ended. The test covers a connection whose session was never set.
RKURLConnection::~RKURLConnection() {
    if (_session) _session->invalidateAndCancel();
}

std::string RKURLConnection::description() const { return obStringWithFormat("<%@: %p>", "RKURLConnection", this); }

void RKURLConnection::start() {
    if (_request->shouldLog()) {
        size_t length = _request->data() ? _request->data()->length() : 0;
        RK_LOG_INFO(kFile, "-[RKURLConnection start]", "%@: starting: %@ %@ (%{bytes}lu)", description(),
                    _request->method(), pathAndQuery(_request->URL().get()), (unsigned long)length);
        RK_LOG_DEBUG(kFile, "-[RKURLConnection start]", "%@",
                     RKStringWithDictionary(withSecretsWithheld(_task->originalRequest()->allHTTPHeaderFields())));
    }
    // The connection now owns itself, so a caller may drop its reference while the request runs.
    // Set before resume() so the hold exists when the first event arrives; finishOnMain() clears
    // it.
    _running = Ref<RKURLConnection>(this);
    _task->resume();
}

void RKURLConnection::cancel() {
    if (_request->shouldLog()) RK_LOG_INFO(kFile, "-[RKURLConnection cancel]", "%@: canceling", description());
    Ref<RKURLConnection> self(this);
    // May be called from another thread, so the work hops to the main queue, where _done is kept.
    // If the request ended in the meantime, the cancel does nothing and no second end is reported.
    obDispatchAsync(obDispatchGetMainQueue(), [self] {
        if (self->_done) return;
        // Set before the task is cancelled, so the completion message that follows is ignored and
        // the failure handler hears of the cancel once, from here.
        self->_done = true;
        self->_task->cancel();
        Ref<OBError> error = urlError(OBURLErrorCancelled, "Request cancelled");
        self->forward([error](RKURLConnection* c) {
            if (c->_failure) c->_failure(error.get());
        });
        self->finishOnMain();
    });
}

// Called on the main thread, so blocks enter the queue in the order of the events, and a serial
// queue runs them in that order. Each block holds the connection, which keeps it alive for pending
// handlers even after finishOnMain() has let go.
void RKURLConnection::forward(std::function<void(RKURLConnection*)> event) {
    Ref<RKURLConnection> self(this);
    obDispatchAsync(_queue.get(), [self, event = std::move(event)] { event(self.get()); });
}

void RKURLConnection::finishOnMain() {
    _session->finishTasksAndInvalidate();
    // Last on purpose: this may drop the final reference, so no member may be touched afterwards.
    _running = nullptr;
}

void RKURLConnection::connection_didReceiveResponse(OBURLResponse* response) {
    // The cast gives null for a response that is not HTTP; the handler is still called, with null,
    // and must allow for it.
    Ref<OBHTTPURLResponse> http = obCast<OBHTTPURLResponse>(Ref<OBObject>(response));
    if (http && _request->shouldLog()) {
        RK_LOG_INFO(kFile, "-[RKURLConnection connection:didReceiveResponse:]", "%@: response received: %ld %@",
                    description(), (long)http->statusCode(), OBHTTPURLResponse::localizedStringForStatusCode(http->statusCode()));
        RK_LOG_DEBUG(kFile, "-[RKURLConnection connection:didReceiveResponse:]", "%@",
                     RKStringWithDictionary(withSecretsWithheld(http->allHeaderFields())));
    }
    forward([http](RKURLConnection* c) {
        if (c->_responseReceived) c->_responseReceived(http.get());
    });
}

void RKURLConnection::connection_didReceiveData(const OBData& data) {
    if (_request->shouldLog())
        RK_LOG_DEBUG(kFile, "-[RKURLConnection connection:didReceiveData:]", "%@: data received: %{bytes}lu",
                     description(), (unsigned long)data.length());
    forward([data](RKURLConnection* c) {
        if (c->_dataReceived) c->_dataReceived(data);
    });
}

void RKURLConnection::connection_didFailWithError(OBError* error) {
    // The session messages test _done before coming here, so this catches a direct call after the
    // end, which would otherwise report a second one.
    if (_done) failConsistency("Received connection:didFailWithError: when already done");
    if (_request->shouldLog())
        RK_LOG_INFO(kFile, "-[RKURLConnection connection:didFailWithError:]", "%@: failure: %@", description(),
                    RKError::descriptionForError(error));
    _done = true;
    // The handler runs later on another queue, so a reference keeps the error alive until then.
    Ref<OBError> held(error);
    forward([held](RKURLConnection* c) {
        if (c->_failure) c->_failure(held.get());
    });
    finishOnMain();
}

void RKURLConnection::connectionDidFinishLoading() {
    if (_done) failConsistency("Received connection:didFinishLoading: when already done");
    if (_request->shouldLog())
        RK_LOG_DEBUG(kFile, "-[RKURLConnection connectionDidFinishLoading:]", "%@: finished loading", description());
    _done = true;
    forward([](RKURLConnection* c) {
        if (c->_finishedLoading) c->_finishedLoading();
    });
    finishOnMain();
}

void RKURLConnection::connection_willSendRequestForAuthenticationChallenge(OBURLAuthenticationChallenge* challenge,
                                                                           const ChallengeAnswer& answer) {
    const std::string& method = challenge->protectionSpace()->authenticationMethod();
    // The proposed credential is tried once. A failure count above 0 means an attempt was already
    // refused, and offering the same credential again could repeat without end.
    if (method == OBURLAuthenticationMethodXOrbitvaultAuthToken) {
        if (challenge->previousFailureCount() > 0)
            answer(OBURLSessionAuthChallengeCancelAuthenticationChallenge, nullptr);
        else
            answer(OBURLSessionAuthChallengeUseCredential, Ref<OBURLCredential>(challenge->proposedCredential()));
        return;
    }
    // Server trust and client certificates are the loader's own business; it never asks for them here.
    answer(OBURLSessionAuthChallengeCancelAuthenticationChallenge, nullptr);
}

// --- The session's messages ----------------------------------------------------------

void RKURLConnection::URLSession_dataTask_didReceiveResponse_completionHandler(
    OBURLSession*, OBURLSessionDataTask*, OBURLResponse* response,
    std::function<void(OBURLSessionResponseDisposition)> completionHandler) {
    // After a cancel the response is no longer forwarded, but the completion handler is still
    // called, because the session waits for a disposition.
    if (!_done) connection_didReceiveResponse(response);
    completionHandler(OBURLSessionResponseAllow);
}

void RKURLConnection::URLSession_dataTask_didReceiveData(OBURLSession*, OBURLSessionDataTask*, const OBData& data) {
    if (!_done) connection_didReceiveData(data);
}

void RKURLConnection::URLSession_task_didCompleteWithError(OBURLSession*, OBURLSessionTask*, OBError* error) {
    if (_done) return;  // cancelled: the cancel has told the handlers
    if (error) connection_didFailWithError(error);
    else connectionDidFinishLoading();
}

void RKURLConnection::URLSession_task_didReceiveChallenge_completionHandler(
    OBURLSession*, OBURLSessionTask*, OBURLAuthenticationChallenge* challenge,
    std::function<void(int64_t, Ref<OBURLCredential>)> completionHandler) {
    // A late challenge still needs an answer, so it is cancelled rather than ignored.
    if (_done) {
        completionHandler(OBURLSessionAuthChallengeCancelAuthenticationChallenge, nullptr);
        return;
    }
    connection_willSendRequestForAuthenticationChallenge(challenge, completionHandler);
}

// --- Sending ---------------------------------------------------------------------------

Ref<RKURLConnection> RKURLConnection::sendAsyncRequest_properties_queue_block(Ref<RKURLRequest> request,
                                                                             const OBDictionary* properties,
                                                                             Ref<OBDispatchQueue> queue, Completion block) {
    Ref<RKURLConnection> connection = connectionWithRequest_properties_queue(std::move(request), properties, queue);
    // Handlers run on `queue` one at a time, so this state needs no lock.
    struct State {
        Ref<OBHTTPURLResponse> response;
        OBData body;
        bool ended = false;
        Completion completion;
    };
    // Shared by the handlers and by `end`, so it outlives this call.
    auto state = std::make_shared<State>();
    state->completion = std::move(block);
    // The one way out. The first call wins and later ones return at once, so an end that follows
    // an oversized body is swallowed. The completion is moved out, which releases what it captured
    // once it has run, and it is dispatched rather than called, so it starts after the current
    // handler on a serial queue.
    auto end = [state, queue](Ref<OBHTTPURLResponse> response, std::optional<OBData> body, Ref<OBError> error) {
        if (state->ended) return;
        state->ended = true;
        Completion completion = std::move(state->completion);
        obDispatchAsync(queue.get(), [completion, response, body = std::move(body), error] {
            if (completion) completion(response, body, error);
        });
    };
    // The connection stores the handler that captures this, so a strong reference would form a
    // cycle and keep the connection alive.
    Weak<RKURLConnection> weak(connection);
    connection->setResponseReceived([state](OBHTTPURLResponse* response) { state->response = Ref<OBHTTPURLResponse>(response); });
    connection->setDataReceived([state, end, weak](const OBData& chunk) {
        if (state->ended) return;
        // Tested before appending, so the gathered body never reaches the limit. With 5,000,000
        // bytes held, a chunk of 242,879 is accepted, while 242,880 makes exactly 5,242,880 and is
        // refused.
        if (state->body.length() + chunk.length() >= RKURLConnectionMaximumBodyLength) {
            RK_LOG_ERROR(kFile, "+[RKURLConnection sendAsyncRequest:properties:queue:block:]",
                         "Response from the server is too large. Bailing.");
            state->body = OBData();
            // cancel() reports its own failure later through this same queue. By then `end` has
            // run, so the caller gets the length error and not "Request cancelled".
            if (Ref<RKURLConnection> c = weak.lock()) c->cancel();
            end(nullptr, std::nullopt, urlError(OBURLErrorDataLengthExceedsMaximum, "Response body too large"));
            return;
        }
        state->body.append(chunk);
    });
    // A failure discards what was gathered, and the caller gets neither the partial body nor a
    // response that had already arrived.
    connection->setFailure([state, end](OBError* error) {
        state->body = OBData();
        end(nullptr, std::nullopt, Ref<OBError>(error));
    });
    // An HTTP error status also ends here: a 500 gives its response and body with a null error, so
    // callers must check the status code. An empty reply gives a body of length 0, not an absent
    // one.
    connection->setFinishedLoading([state, end] { end(state->response, std::move(state->body), nullptr); });
    // Started only after the four handlers are set; an event that met an empty handler would be
    // lost.
    connection->start();
    return connection;
}

std::optional<OBData> RKURLConnection::sendSyncRequest_properties_connection_response_error(
    Ref<RKURLRequest> request, const OBDictionary* properties, Ref<RKURLConnection>* connection,
    Ref<OBHTTPURLResponse>* response, Ref<OBError>* error) {
    // The main thread delivers the loader's events: waiting there would wait for itself.
    if (OBThread::isMainThread()) failConsistency("sendSyncRequest called on the main thread");
    Ref<OBDispatchSemaphore> semaphore = OBDispatchSemaphore::make(0);
    // A queue of its own, so the completion can run while the calling thread is blocked below.
    Ref<OBDispatchQueue> queue = obDispatchQueueCreate("RKURLConnection");
    Ref<OBHTTPURLResponse> gotResponse;
    std::optional<OBData> gotBody;
    Ref<OBError> gotError;
    // The completion writes to this function's locals by reference. That holds because the wait
    // below has no timeout and ends only when the completion signals, after its writes.
    Ref<RKURLConnection> running = sendAsyncRequest_properties_queue_block(
        std::move(request), properties, queue,
        [&](Ref<OBHTTPURLResponse> r, std::optional<OBData> body, Ref<OBError> e) {
            gotResponse = std::move(r);
            gotBody = std::move(body);
            gotError = std::move(e);
            semaphore->signal();
        });
    if (connection) *connection = running;
    semaphore->wait(OBDispatchTimeForever);
    // Cleared once the request has ended, so the caller's pointer does not keep a finished
    // connection.
    if (connection) *connection = nullptr;
    if (response) *response = gotResponse;
    if (error) *error = gotError;
    return gotBody;
}

// Ties the selector names to the delegate methods; these are private, so their addresses have to
// be taken inside the class.
void RKURLConnection::obRegister(OBRegistry& r) {
    r.def<RKURLConnection, OBObject>("RKURLConnection")
        .exposed("URLSession:dataTask:didReceiveResponse:completionHandler:",
                 &RKURLConnection::URLSession_dataTask_didReceiveResponse_completionHandler)
        .exposed("URLSession:dataTask:didReceiveData:", &RKURLConnection::URLSession_dataTask_didReceiveData)
        .exposed("URLSession:task:didCompleteWithError:", &RKURLConnection::URLSession_task_didCompleteWithError)
        .exposed("URLSession:task:didReceiveChallenge:completionHandler:",
                 &RKURLConnection::URLSession_task_didReceiveChallenge_completionHandler);
}
