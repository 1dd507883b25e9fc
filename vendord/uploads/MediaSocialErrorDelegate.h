#pragma once
// The user's answer to the media-social error dialog: 0 delete, 1 try again later.

#include <cstdint>

class MediaSocialErrorCoordinator;

inline constexpr int64_t MediaSocialErrorResultDelete = 0;
inline constexpr int64_t MediaSocialErrorResultRetry = 1;

class MediaSocialErrorDelegate {
public:
    virtual ~MediaSocialErrorDelegate() = default;
    virtual void mediaSocialErrorCoordinator_didFinishWithResult(MediaSocialErrorCoordinator*, int64_t) {}
};
