#pragma once
// The type identifiers of the kinds of files the media core tells apart by
// extension. Their values are names of our own, not registered types.

#include <string_view>

inline constexpr std::string_view VXUTTypePDF = "VXUTTypePDF";
inline constexpr std::string_view VXUTTypeEPUB = "VXUTTypeEPUB";
inline constexpr std::string_view VXUTTypeMovie = "VXUTTypeMovie";
inline constexpr std::string_view VXUTTypeAudio = "VXUTTypeAudio";

// The kinds of shared and copied items: plain text, HTML and a URL, by the toolkit's own type names so the
// pasteboard reads them.
inline constexpr std::string_view kVXUTITypeText = "public.utf8-plain-text";
inline constexpr std::string_view kVXUTITypeHTML = "public.html";
inline constexpr std::string_view kVXUTITypeURL = "public.url";
