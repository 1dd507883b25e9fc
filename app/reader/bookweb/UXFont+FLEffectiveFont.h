#pragma once
// The font's "FLEffectiveFont" category: the font that really draws a text in a font, the
// text system substituting faces for characters the font lacks.

#include <string_view>

#include "platform/core/OBObject.h"

class UXFont;

// The font itself for no text, text it draws, or when the layout yields no run; else the
// first run's substitute at the run's size.
Ref<UXFont> flEffectiveFontForText(UXFont* font, std::string_view text);
