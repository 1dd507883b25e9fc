#include "vendord/uploads/MediaSocialStatusPollRequest.h"

#include "platform/core/OBRuntime.h"

#include <functional>

OB_REGISTERS(MediaSocialStatusPollRequest);

bool MediaSocialStatusPollRequest::isEqual(const OBObject* other) const {
    auto* request = dynamic_cast<const MediaSocialStatusPollRequest*>(other);
    return request && request->activityIdentifier == activityIdentifier;
}

size_t MediaSocialStatusPollRequest::hash() const { return std::hash<std::string>()(activityIdentifier); }

void MediaSocialStatusPollRequest::obRegister(OBRegistry& r) {
    r.def<MediaSocialStatusPollRequest, OBObject>("MediaSocialStatusPollRequest");
}
