#pragma once
// Measuring and drawing text in rectangles, for the toolkit's string drawing:
// lines wrapped at the width by the typesetter (word breaks, a word too long
// broken between characters), placed by the paragraph style's alignment, and
// shrunk toward a drawing context's minimum scale factor when they do not fit.
// The attributes are the drawing layer's (font, colour, paragraph style).

#include "platform/core/OBValue.h"
#include "platform/draw/GFGeometry.h"

#include <cstdint>
#include <string_view>

class GFAttributedString;
class UXStringDrawingContext;

enum UXStringDrawingOptions : int64_t {
    // Lines wrap and stack from the rectangle's top; without it the text is one
    // line whose baseline is the rectangle's origin.
    UXStringDrawingUsesLineFragmentOrigin = 1,
    // Line heights include the fonts' leading.
    UXStringDrawingUsesFontLeading = 2,
    UXStringDrawingUsesDeviceMetrics = 8,
    UXStringDrawingTruncatesLastVisibleLine = 32,
};

// The rectangle the text takes when drawn at that size (a height of 0 or less is
// unbounded; so is a width of 0 or less). Without the line-fragment option it is
// one line: (0, −ascent, width, line height).
GFRect UXBoundingRectWithSize(const GFAttributedString& text, GFSize size, int64_t options,
                              UXStringDrawingContext* context = nullptr);
GFRect UXBoundingRectWithSize(std::string_view text, GFSize size, int64_t options, const OBDictionary& attributes,
                              UXStringDrawingContext* context = nullptr);

// Into the current graphics context (y growing down).
void UXDrawWithRect(const GFAttributedString& text, GFRect rect, int64_t options,
                    UXStringDrawingContext* context = nullptr);
void UXDrawWithRect(std::string_view text, GFRect rect, int64_t options, const OBDictionary& attributes,
                    UXStringDrawingContext* context = nullptr);
