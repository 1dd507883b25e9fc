/*
 * Fetches one resource while the caller waits, choosing the route by the URL's scheme. Both routes
 * fill the same local response and error, so the size limit and the optional out-parameters are
 * handled once, at the end of load.
 */
#include "platform/web/view/WebResourceLoader.h"
#include "platform/core/OBError.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/net/OBURLError.h"
#include "platform/net/OBURLRequest.h"
#include "platform/net/OBURLResponse.h"
#include "platform/net/OBURLSchemeHandlerRegistry.h"
#include "platform/net/OBURLSession.h"
#include <cctype>

namespace {

// The scheme is compared in lower case, so "HTTPS" counts. A null URL or one without a scheme is
// not HTTP and goes to the scheme-handler registry.
bool isHTTP(const OBURL* url) {
    std::string scheme = url ? url->scheme().value_or("") : "";
    for (char& c : scheme) c = char(std::tolower(static_cast<unsigned char>(c)));
    return scheme == "http" || scheme == "https";
}

OBData loadOverHTTP(const Ref<OBURLRequest>& request, Ref<OBURLResponse>* outResponse, Ref<OBError>* outError) {
    struct Answer {
        OBData data;
        Ref<OBURLResponse> response;
        Ref<OBError> error;
    };
    // The completion handler holds its own references to the answer and the semaphore, so both
    // outlive whichever side finishes last.
    auto answer = std::make_shared<Answer>();
    Ref<OBDispatchSemaphore> done = OBDispatchSemaphore::make(0);
    Ref<OBURLSessionDataTask> task = OBURLSession::sharedSession()->dataTaskWithRequest_completionHandler(
        request, [answer, done](const OBData& data, OBURLResponse* response, OBError* error) {
            answer->data = data;
            answer->response = Ref<OBURLResponse>(response);
            answer->error = Ref<OBError>(error);
            done->signal();
        });
    task->resume();
    // This blocks the calling thread, so the handler has to run on another one. The wait also
    // makes the handler's writes visible to the reads below.
    done->wait(OBDispatchTimeForever);  // the session's own time-outs end a silent load
    if (outResponse) *outResponse = answer->response;
    if (outError) *outError = answer->error;
    return answer->data;
}

}  // namespace

OBData WebResourceLoader::load(const Ref<OBURLRequest>& request, Ref<OBURLResponse>* response, Ref<OBError>* error) {
    Ref<OBError> failure;
    Ref<OBURLResponse> answered;
    OBData data = isHTTP(request->URL().get())
                      ? loadOverHTTP(request, &answered, &failure)
                      : OBURLSchemeHandlerRegistry::sharedRegistry()->sendSynchronousRequest_returningResponse_error(request, &answered, &failure,
                                                                                                                     kMaximumResourceSize);
    // A body of exactly 67108864 bytes passes; one byte more becomes an error with empty data,
    // though the response is still handed out. An earlier failure keeps its own error.
    if (!failure && data.length() > kMaximumResourceSize) {
        failure = OBError::make(std::string(OBURLErrorDomain), OBURLErrorDataLengthExceedsMaximum, "the resource is too large");
        data = OBData();
    }
    if (response) *response = answered;
    if (error) *error = failure;
    return data;
}

