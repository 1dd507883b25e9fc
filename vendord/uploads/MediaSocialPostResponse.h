#pragma once
// The media-social service's answer to a post or to one status poll, turned
// into one result the direct upload controller acts on. What the service
// says is bounded: the activity's identifier and address, the polling
// interval (15 s to an hour) and duration (at most a day).

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <string>

class OBRegistry;

enum MediaSocialPostResult : int64_t {
    MediaSocialPostResultFailed = 0,
    MediaSocialPostResultRecoverableError = 1,
    MediaSocialPostResultUnrecoverableError = 2,
    MediaSocialPostResultProcessing = 3,
    MediaSocialPostResultDone = 4,
    MediaSocialPostResultPollingTimedOut = 5,
};

class MediaSocialPostResponse : public OBObject {
public:
    static constexpr double kMinimumPollingInterval = 15;
    static constexpr double kMaximumPollingInterval = 3600;
    static constexpr double kMaximumPollDuration = 86400;

    static Ref<MediaSocialPostResponse> init() { return adopt(new MediaSocialPostResponse()); }
    Ref<MediaSocialPostResponse> copy() const;
    void setValuesWithResponseDictionary(const OBDictionary& dictionary);
    static bool _isUnrecoverable_statusCode(const std::string& label, int64_t statusCode);

    std::string activityIdentifier;
    Ref<OBURL> activityURL;
    Ref<OBError> error;
    double pollDuration = 0;
    double pollingInterval = 0;
    int64_t postIdentifier = 0;
    int64_t result = MediaSocialPostResultFailed;
    std::string status;
    int64_t statusCode = 0;
    std::string serviceErrorMessage;

    static void obRegister(OBRegistry&);

private:
    MediaSocialPostResponse() = default;
};
