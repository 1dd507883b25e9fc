/*
 * Reduces an answer from the media-social service to one result plus a few bounded values. The
 * post and poll operations create a response, seed it with what they already know and then pass
 * the answer's dictionary in. Parsing overwrites a field only when the answer holds an acceptable
 * value for it, so seeded values survive an incomplete answer.
 */
#include "vendord/uploads/MediaSocialPostResponse.h"

#include "platform/core/OBRuntime.h"

#include <algorithm>

OB_REGISTERS(MediaSocialPostResponse);

namespace {

// Also the length to which an error status word is cut.
constexpr size_t kMaximumIdentifierLength = 256;
constexpr size_t kMaximumURLLength = 2048;
constexpr size_t kMaximumMessageLength = 4096;

// Needs http or https and a non-empty host; a null address is refused.
bool isWebURL(const OBURL* url) {
    return url && (url->scheme() == "https" || url->scheme() == "http") && url->host() && !url->host()->empty();
}

}  // namespace

Ref<MediaSocialPostResponse> MediaSocialPostResponse::copy() const {
    Ref<MediaSocialPostResponse> copy = init();
    copy->activityIdentifier = activityIdentifier;
    copy->activityURL = activityURL;
    copy->error = error;
    copy->pollingInterval = pollingInterval;
    copy->postIdentifier = postIdentifier;
    copy->result = result;
    return copy;
}

// The label must match a listed one exactly, including case; the status code plays no part.
bool MediaSocialPostResponse::_isUnrecoverable_statusCode(const std::string& label, int64_t) {
    static const char* const unrecoverable[] = {"FacebookError", "FacebookAuthError", "InvalidArgument", "MissingParameter",
                                                "NotAuthorized", "ResourceAlreadyExists", "TwitterAuthError", "TwitterError"};
    return std::any_of(std::begin(unrecoverable), std::end(unrecoverable), [&](const char* known) { return label == known; });
}

void MediaSocialPostResponse::setValuesWithResponseDictionary(const OBDictionary& d) {
    // "activityId" is consulted only when "id" is absent, not when "id" is unusable.
    const OBValue& identifier = d.contains("id") ? d["id"] : d["activityId"];
    // An overlong identifier is ignored, not shortened, since a cut one would name something else.
    if (identifier.isString() && identifier.string().size() <= kMaximumIdentifierLength) activityIdentifier = identifier.string();
    if (d["pollInterval"].isNumber())
        pollingInterval = std::clamp(d["pollInterval"].doubleValue(), kMinimumPollingInterval, kMaximumPollingInterval);
    if (d["pollDuration"].isNumber()) pollDuration = std::clamp(d["pollDuration"].doubleValue(), 0.0, kMaximumPollDuration);
    // An unfinished state is only remembered here; it takes effect if the status below reports
    // success.
    bool inProgress = false;
    if (d["state"].isString()) {
        const std::string& state = d["state"].string();
        inProgress = state == "pending" || state == "processing";
        // Provisional: a status word in the same answer replaces this result.
        if (state == "published") result = MediaSocialPostResultDone;
    }
    if (d["status"].isString()) {
        const std::string& word = d["status"].string();
        if (word == "success" || word == "published") {
            result = inProgress ? MediaSocialPostResultProcessing : MediaSocialPostResultDone;
        } else {
            status = word.substr(0, kMaximumIdentifierLength);
            if (d["serviceErrorMessage"].isString()) serviceErrorMessage = d["serviceErrorMessage"].string().substr(0, kMaximumMessageLength);
            const OBValue& label = d["serviceErrorLabel"];
            // A listed label outranks a message, so "NotAuthorized" with a message is still
            // unrecoverable.
            if (label.isString() && _isUnrecoverable_statusCode(label.string(), statusCode)) result = MediaSocialPostResultUnrecoverableError;
            else if (!serviceErrorMessage.empty()) result = MediaSocialPostResultRecoverableError;
            else result = MediaSocialPostResultFailed;
        }
    }
    if (d["url"].isString() && d["url"].string().size() <= kMaximumURLLength) {
        Ref<OBURL> url = OBURL::URLWithString(d["url"].string());
        if (isWebURL(url.get())) activityURL = url;
    }
}

void MediaSocialPostResponse::obRegister(OBRegistry& r) { r.def<MediaSocialPostResponse, OBObject>("MediaSocialPostResponse"); }
