#pragma once
// What the lock screen and the car show of the media playing now: one
// dictionary, or none, under the media item's property keys and the
// now-playing keys below. Setting it posts a notification.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <mutex>
#include <optional>
#include <string_view>

inline constexpr std::string_view OBNowPlayingInfoPropertyElapsedPlaybackTime = "OBNowPlayingInfoPropertyElapsedPlaybackTime";
inline constexpr std::string_view OBNowPlayingInfoPropertyPlaybackRate = "OBNowPlayingInfoPropertyPlaybackRate";
inline constexpr std::string_view OBNowPlayingInfoPropertyDefaultPlaybackRate = "OBNowPlayingInfoPropertyDefaultPlaybackRate";
inline constexpr std::string_view OBNowPlayingInfoPropertyPlaybackQueueIndex = "OBNowPlayingInfoPropertyPlaybackQueueIndex";
inline constexpr std::string_view OBNowPlayingInfoPropertyPlaybackQueueCount = "OBNowPlayingInfoPropertyPlaybackQueueCount";
inline constexpr std::string_view OBNowPlayingInfoPropertyChapterNumber = "OBNowPlayingInfoPropertyChapterNumber";
inline constexpr std::string_view OBNowPlayingInfoPropertyChapterCount = "OBNowPlayingInfoPropertyChapterCount";
// The media item's keys that now-playing takes.
inline constexpr std::string_view OBMediaItemPropertyArtwork = "artwork";  // an OBMediaItemArtwork

inline constexpr std::string_view OBNowPlayingInfoDidChangeNotification = "OBNowPlayingInfoDidChangeNotification";

class OBNowPlayingInfoCenter : public OBObject {
public:
    static OBNowPlayingInfoCenter* defaultCenter();

    std::optional<OBDictionary> nowPlayingInfo() const;
    void setNowPlayingInfo(std::optional<OBDictionary> info);
    // The information as property-list-safe JSON text for the device side ("null" when none).
    std::string descriptionForDevice() const;

    static void obRegister(OBRegistry&);

private:
    OBNowPlayingInfoCenter() = default;
    mutable std::mutex _lock;
    std::optional<OBDictionary> _info;
};
