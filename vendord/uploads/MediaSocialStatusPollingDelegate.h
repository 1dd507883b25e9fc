#pragma once
// What the polling coordinator reports: the answers of one finished poll, in order.

#include "vendord/uploads/MediaSocialPostResponse.h"

#include <vector>

class MediaSocialStatusPollingCoordinator;

class MediaSocialStatusPollingDelegate {
public:
    virtual ~MediaSocialStatusPollingDelegate() = default;
    virtual void pollingCoordinator_didPollWithResponses(MediaSocialStatusPollingCoordinator*,
                                                         const std::vector<Ref<MediaSocialPostResponse>>&) {}
};
