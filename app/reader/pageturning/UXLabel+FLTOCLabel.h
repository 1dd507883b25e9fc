#pragma once
// The label's "FLTOCLabel" category: text measured and set with a line-break
// mode, as the directory's rows lay out their labels.

#include "platform/draw/GFGeometry.h"
#include "platform/draw/GFParagraphStyle.h"
#include "platform/ui/UXLabel.h"

#include <string_view>

class UXFont;

// The string's size in the font on one line, without kerning.
GFSize flSizeForString_font(std::string_view text, const UXFont* font);
// The string's bounding rectangle within the size (wrapped lines from the top, with the font's leading).
GFSize flSizeForString_constrainedToSize_font_lineBreakMode(std::string_view text, GFSize size, const UXFont* font,
                                                           GFLineBreakMode mode);
// The text in the font, cut by the mode.
void flSetText_font_lineBreakMode(UXLabel* label, std::string_view text, UXFont* font, GFLineBreakMode mode);
