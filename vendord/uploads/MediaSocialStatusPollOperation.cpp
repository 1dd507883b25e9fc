/*
 * Asks the service in one request how a batch of posted activities is getting on and answers with
 * a response for each activity it reported on. The poll requests are copied in at creation, and
 * run() works from another set of copies. It joins their identifiers into the query, sends the
 * request as a sub-operation and matches the returned entries to the requests by identifier. Each
 * exit from run() goes through answer(), which calls the response block at most once. The lock
 * guards the block and the reading of the stored requests.
 */
#include "vendord/uploads/MediaSocialStatusPollOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VIStoreURLOperation.h"
#include "platform/frameworks/storefw/VIURLBag.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSURLBagContext.h"
#include "platform/frameworks/tradewell/VSVMediaSocialPost.h"
#include "vendord/frame/DaemonProtocolDataProvider.h"
#include "vendord/uploads/MediaSocialPostOperation.h"

OB_REGISTERS(MediaSocialStatusPollOperation);

namespace {

// The store operation sends no parameters of its own: they go in the address's query.
std::string withQueryParameter(const std::string& url, const std::string& name, const std::string& value) {
    static const char* hex = "0123456789ABCDEF";
    std::string encoded;
    // Unsigned, because a negative char would be invalid for isalnum and would index outside the
    // hex table.
    for (unsigned char c : value) {
        // Letters, digits and four marks stay as they are and each other byte becomes % and two
        // hex digits, so "a,b" turns into "a%2Cb".
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') encoded += char(c);
        else encoded += {'%', hex[c >> 4], hex[c & 15]};
    }
    // Joins with "&" if the address already has a query. The name is not encoded, so it must
    // already be fit for a URL.
    return url + (url.find('?') == std::string::npos ? "?" : "&") + name + "=" + encoded;
}

}  // namespace

Ref<MediaSocialStatusPollOperation> MediaSocialStatusPollOperation::initWithStatusPollRequests(
    const std::vector<Ref<MediaSocialStatusPollRequest>>& requests) {
    Ref<MediaSocialStatusPollOperation> operation = adopt(new MediaSocialStatusPollOperation());
    // Copies shield the operation from later changes to the caller's requests.
    for (const auto& request : requests) operation->_requests.push_back(request->copy());
    return operation;
}

// Hands out copies as well, so changing a returned request does not affect the operation.
std::vector<Ref<MediaSocialStatusPollRequest>> MediaSocialStatusPollOperation::statusPollRequests() const {
    std::lock_guard g(_lock);
    std::vector<Ref<MediaSocialStatusPollRequest>> copies;
    for (const auto& request : _requests) copies.push_back(request->copy());
    return copies;
}

MediaSocialStatusPollOperation::ResponseBlock MediaSocialStatusPollOperation::responseBlock() const {
    std::lock_guard g(_lock);
    return _responseBlock;
}

void MediaSocialStatusPollOperation::setResponseBlock(ResponseBlock block) {
    std::lock_guard g(_lock);
    _responseBlock = std::move(block);
}

// Returns null both when the bag cannot be loaded and when it has no string for the address; run()
// reports either as VSErrorNoURL.
Ref<OBURL> MediaSocialStatusPollOperation::_requestURL() {
    Ref<OBError> error;
    Ref<VIURLBag> bag = loadedURLBagWithContext_returningError(VSURLBagContext::contextWithBagType(0).get(), &error);
    OBValue endpoints = bag ? bag->valueForKey(VSVURLBagKeyVeltrune) : OBValue();
    return endpoints["activityStatus"].isString() ? OBURL::URLWithString(endpoints["activityStatus"].string()) : nullptr;
}

void MediaSocialStatusPollOperation::answer(const Responses& responses, const Ref<OBError>& error) {
    // Moved out and cleared under the lock, then called without it, so that the block may use the
    // locked accessors of this operation.
    ResponseBlock block;
    {
        std::lock_guard g(_lock);
        block = std::move(_responseBlock);
        _responseBlock = nullptr;
    }
    setError(error);
    setSuccess(!error);
    if (block) block(responses, error.get());
}

// The whole batch is sent under the first request's account and user agent, so the requests in a
// batch should share both.
void MediaSocialStatusPollOperation::run() {
    std::vector<Ref<MediaSocialStatusPollRequest>> requests = statusPollRequests();
    Ref<OBURL> url = _requestURL();
    // Empty identifiers are skipped without leaving a stray comma: "a", "" and "b" give "a,b".
    std::string activities;
    for (const auto& request : requests)
        if (!request->activityIdentifier.empty()) activities += (activities.empty() ? "" : ",") + request->activityIdentifier;
    // Must come before front() below, which is undefined on an empty vector.
    if (!url || requests.empty()) return answer({}, VSError(VSErrorNoURL));
    const Ref<MediaSocialStatusPollRequest>& first = requests.front();
    Ref<VSURLRequestProperties> properties =
        VSURLRequestProperties::initWithURL(withQueryParameter(url->absoluteString(), "activities", activities));
    properties->setAllowedRetryCount(0);
    properties->setMelodexStoreRequest(true);
    properties->setTimeoutInterval(30);
    properties->setRequestParameters(OBValue::dictionary({{"activities", activities}}));
    VSVAddMediaSocialHeadersToURLRequestProperties(properties.get());
    if (!first->sourceApplicationIdentifier.empty())
        properties->setUserAgent(MediaSocialUserAgentForBundleIdentifier(first->sourceApplicationIdentifier));
    Ref<VIStoreURLOperation> request = VIStoreURLOperation::initWithRequestProperties(properties.get());
    Ref<DaemonProtocolDataProvider> provider = DaemonProtocolDataProvider::provider();
    request->setDataProvider(provider.get());
    request->setAuthenticationContext(OBValue::dictionary({{"requiredUniqueIdentifier", first->accountIdentifier}}));
    VSDebugLog(2, "MediaSocialStatusPollOperation: Polling status for activity: %@", first->activityIdentifier);
    Ref<OBError> error;
    // A poll that does not get through is answered with no responses and no error, so the
    // operation still counts as successful; the block sees only an empty map.
    if (!runSubOperation(request.get(), &error)) return answer({}, nullptr);
    Responses responses;
    const OBValue output = request->output();
    const OBValue& answers = output["activities"];
    // Goes by the requests and not by the answer, so entries nobody asked for are ignored and
    // activities without a usable entry are missing from the result.
    for (const auto& pollRequest : requests) {
        const OBValue& entry = answers[pollRequest->activityIdentifier];
        if (!entry.isDictionary()) continue;
        Ref<MediaSocialPostResponse> response = MediaSocialPostResponse::init();
        // Seeded before parsing, so that an entry without an identifier, interval or duration
        // keeps the request's own values; the other order would overwrite the service's.
        response->activityIdentifier = pollRequest->activityIdentifier;
        response->pollingInterval = pollRequest->pollingInterval;
        response->pollDuration = pollRequest->pollingDuration;
        response->postIdentifier = pollRequest->postIdentifier;
        response->setValuesWithResponseDictionary(entry.dictionary());
        // Keyed by the identifier that was asked for, even if the entry's own "id" has replaced
        // the one inside the response.
        responses[pollRequest->activityIdentifier] = response;
    }
    answer(responses, nullptr);
}

void MediaSocialStatusPollOperation::obRegister(OBRegistry& r) {
    r.def<MediaSocialStatusPollOperation, VIOperation>("MediaSocialStatusPollOperation");
}
