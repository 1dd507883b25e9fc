#pragma once
// What the sidebar's rep asks the rep that hosts it (the interactive image's
// rep, found by protocol as an ancestor rep or the stage's delegate), by name:
// whether the widget is expanded, how long its zoom runs, and how long the
// animation now being set up runs (0 when none: changes show at once).

inline constexpr const char* HXWInteractiveImageSidebarRepHostingProtocol = "HXWInteractiveImageSidebarRepHosting";
inline constexpr const char* HXWInteractiveImageSidebarIsExpanded = "interactiveImageSidebarIsExpanded:";
inline constexpr const char* HXWInteractiveImageSidebarAnimationDuration = "interactiveImageSidebarAnimationDuration:";
inline constexpr const char* HXWInteractiveImageSidebarCurrentAnimationDuration = "interactiveImageSidebarCurrentAnimationDuration:";
