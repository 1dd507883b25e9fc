#pragma once
// The annotation and note screens' categories, as the install lists name them
// (the full-screen note editor's is on the reader plug-ins' list, the others on
// the media core's).
#include <array>
#include <string_view>

inline constexpr std::array<std::string_view, 7> DXAnnotationAccessibilityCategoryNames{
    "DXHighlightColorEditorControllerAccessibility", "DXNoteEditorViewControllerAccessibility",
    "DXNotePopoverEditorControllerAccessibility",    "DXAnnotationPopoverViewControllerAccessibility",
    "DXHighlightedTextLabelAccessibility",           "DXMarginNotesControllerAccessibility",
    "DXNoteFullscreenEditorControllerAccessibility"};
