#pragma once
// What the glossary's screens tell each other through the default notification centre.

#include <string_view>

// Posted by a definition's canvas (object: its canvas controller) on any touch: the terms list closes its keyboard.
inline constexpr std::string_view HXGlossaryDismissSearchNotification = "HXGlossaryDismissSearchNotification";
