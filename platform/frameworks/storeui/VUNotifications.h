#pragma once
// The legacy store's notices, posted on the default centre.

#include <string_view>

// Object: the overlay's view controller, once it has gone.
inline constexpr std::string_view VUOverlayDidDismissNotification = "VUOverlayDidDismissNotification";
// Object: the purchase (a VSPurchase); once per purchase, on the main thread.
inline constexpr std::string_view VUPurchaseFinishedNotification = "VUPurchaseFinishedNotification";
inline constexpr std::string_view VUPurchaseFailedNotification = "VUPurchaseFailedNotification";
// User info of a failed purchase: the error; of a finished one: the downloads it made.
inline constexpr std::string_view VUPurchaseErrorKey = "VUPurchaseErrorKey";
inline constexpr std::string_view VUPurchaseDownloadIdentifiersKey = "VUPurchaseDownloadIdentifiersKey";
// Object: the store's tab bar controller, when its tabs are set or its More list changes.
inline constexpr std::string_view VUTabBarConfigurationChangedNotification = "VUTabBarConfigurationChangedNotification";
// Object: the store's tab bar controller, once, when its first tabs are set.
inline constexpr std::string_view VUTabBarControllerDidLoadNotification = "VUTabBarControllerDidLoadNotification";
// Object: the audio-preview session manager, when a session comes or goes.
inline constexpr std::string_view VUAudioPlayerSessionsChangedNotification = "VUAudioPlayerSessionsChangedNotification";
// Object: the store page's web view, when a video of the page starts playing.
inline constexpr std::string_view VUVideoPreviewDidStartNotification = "VUVideoPreviewDidStartNotification";
