#pragma once
// The base reader's category: the pages shown and their count, the spoken page
// position, the pages' web document views, turns by page number, and the
// chrome held up while an assistive technology runs. Other categories reach it
// by selector on the controller `_FLAccessibilityBookViewController` answers.
#include <string_view>

// The key of the contents entry last chosen (an associated value of the controller).
inline constexpr std::string_view FLAXSelectedChapterKey = "SelectedChapter";
// The key of the chosen chapter's name in the reading-line notification's dictionary.
inline constexpr std::string_view FLAXReadingLineStringKey = "lineString";
// Seconds after a screen-reader scrub before the forced layout change.
inline constexpr double FLAXScrubLayoutChangeDelay = 0.5;
// Seconds after a contents jump before the screen is read again.
inline constexpr double FLAXContentsJumpDelay = 1.0;
