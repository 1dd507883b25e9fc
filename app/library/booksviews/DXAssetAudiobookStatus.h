#pragma once
// The play status of the audiobook the mini player holds. The adopter is an object that posts
// key-value changes for "assetAudiobookStatusPlaying" and "assetAudiobookStatusTrackProgress".
#include <string_view>

inline constexpr std::string_view DXAssetAudiobookStatusPlayingKey = "assetAudiobookStatusPlaying";
inline constexpr std::string_view DXAssetAudiobookStatusTrackProgressKey = "assetAudiobookStatusTrackProgress";

class DXAssetAudiobookStatus {
public:
    virtual ~DXAssetAudiobookStatus() = default;
    virtual void assetAudiobookStatusTogglePlayPause() = 0;
    // The getter of "assetAudiobookStatusPlaying".
    virtual bool assetAudiobookStatusIsPlaying() = 0;
    // Elapsed time of the current track over its duration.
    virtual double assetAudiobookStatusTrackProgress() = 0;
};
