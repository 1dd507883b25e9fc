#pragma once
// What one status poll needs of a post. Requests are the same request when
// their activity identifiers are.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <string>

class OBRegistry;

struct MediaSocialStatusPollRequestValues {
    OBValue accountIdentifier;
    std::string activityIdentifier;
    double pollingDuration = 0;  // seconds after the post's creation
    double pollingInterval = 0;
    int64_t postIdentifier = 0;
    std::string sourceApplicationIdentifier;
    double postCreateTime = 0;  // seconds since the reference date
};

class MediaSocialStatusPollRequest : public OBObject, public MediaSocialStatusPollRequestValues {
public:
    static Ref<MediaSocialStatusPollRequest> init() { return adopt(new MediaSocialStatusPollRequest()); }
    Ref<MediaSocialStatusPollRequest> copy() const { return adopt(new MediaSocialStatusPollRequest(*this)); }

    bool isEqual(const OBObject* other) const override;
    size_t hash() const override;
    static void obRegister(OBRegistry&);

private:
    MediaSocialStatusPollRequest() = default;
    MediaSocialStatusPollRequest(const MediaSocialStatusPollRequest& other) : OBObject(), MediaSocialStatusPollRequestValues(other) {}
};
