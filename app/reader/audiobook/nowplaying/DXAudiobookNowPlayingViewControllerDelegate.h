#pragma once
// What the now-playing screen tells its owner (the audiobook's mini player).
// In the runtime the protocol is "DXAudiobookNowPlayingViewControllerDelegate";
// the screen sends its messages by name.

#include <string_view>

inline constexpr std::string_view DXAudiobookNowPlayingInfoUpdatedSelector =
    "audiobookNowPlayingViewController:nowPlayingInfoUpdated:";
inline constexpr std::string_view DXAudiobookNowPlayingShouldPauseOnCloseSelector = "audiobookNowPlayingViewControllerShouldPauseOnClose:";
inline constexpr std::string_view DXAudiobookNowPlayingRequestHideSelector = "audiobookNowPlayingViewControllerRequestHide:";
inline constexpr std::string_view DXAudiobookNowPlayingRequestCloseMinifiedSelector =
    "audiobookNowPlayingViewControllerRequestCloseMinified:";
