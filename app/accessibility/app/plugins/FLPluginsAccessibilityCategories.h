#pragma once
// The reader plug-ins' categories of the PDF page, scrubber, picture-book and
// PDF controller, previews, contents rows and appearance, as the plug-ins'
// install list names them, and the tokens they post.
#include <array>
#include <string_view>

inline constexpr std::array<std::string_view, 12> FLPluginsAccessibilityCategoryNames{
    "FLPDFPageViewAccessibility",          "FLScrubberControlAccessibility",
    "FLThumbnailBookViewControllerAccessibility", "FLActionControllerAccessibility",
    "FLPreviewControllerAccessibility",    "FLWebContentPreviewControllerAccessibility",
    "FLHTMLContentViewControllerAccessibility", "FLTOCTableViewCellAccessibility",
    "FLTOCAnnotationTableCellAccessibility", "FLTOCRangeAnnotationTableCellAccessibility",
    "BEAppearanceViewControllerAccessibility", "AXUXViewAccessibility"};

// The announcement a scrubber step makes: the scroll sound, no words.
inline constexpr std::string_view kAXAnnouncementTypeScrollSound = "AXAnnouncementTypeScrollSound";
// The identifications the platform-view category reads.
inline constexpr std::string_view FLAXPreviewContentViewIdentification = "PreviewContentView";
inline constexpr std::string_view FLAXEscapableWindowIdentification = "EscapableWindow";
// Seconds after the preview's content shows before the focus moves into it.
inline constexpr double FLAXPreviewFocusDelay = 1.0;
