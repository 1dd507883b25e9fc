#pragma once
// The content-load filter: whether a URL is book content a book web view may
// load. Every navigation, resource request and book-scheme serve asks it, so it
// is the one place that decides what reaches a book page.
#include <string_view>

class OBURL;

inline constexpr std::string_view FLBookResourceScheme = "folians";
inline constexpr std::string_view FLBookImageScheme = "foliansimg";
inline constexpr std::string_view FLDataScheme = "data";

// True for no URL (nothing is loaded); else true only for the two book schemes,
// a "data:" URL of an image, and a file inside the app's own bundle. A URL without
// a scheme, a data URL of any other kind, and every other scheme are refused.
bool IsOkForBookToLoad(const OBURL* url);
