#pragma once
// The app's notice that one of its media is about to start (read-aloud, a book's soundtrack, a page's
// audio or video, a textbook widget), posted on the default centre before it plays, object: the player or
// its view. Whatever else plays gives way (the audiobook's mini player closes).

#include <string_view>

inline constexpr std::string_view FLMediaWillPlayNotification = "FLMediaWillPlayNotification";
