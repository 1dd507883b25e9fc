#pragma once
// Small operations on every toolbar: the separator's height and visibility,
// the backdrop group of its backdrops, a solid background colour.

#include "platform/draw/GFGeometry.h"

#include <string>


class UXColor;
class UXToolbar;

// One pixel of the main screen.
GFFloat separatorLineHeight();
void setSeparatorsVisible(UXToolbar* toolbar, bool visible);
void setBackdropGroupName(UXToolbar* toolbar, const std::string& name);
// The bar shows the colour, opaque, for every position and metrics; nil gives the bar's own look back.
void setBackgroundColor(UXToolbar* toolbar, UXColor* color);
