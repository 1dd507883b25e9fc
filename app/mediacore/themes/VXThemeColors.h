#pragma once
// The themes' colour notation: grey by its white component, RGB on 0 to 255.

#include "platform/ui/UXColor.h"

inline Ref<UXColor> grey(double white, double alpha = 1) { return UXColor::colorWithWhite_alpha(white, alpha); }
inline Ref<UXColor> rgb(int r, int g, int b, double alpha = 1) {
    return UXColor::colorWithRed_green_blue_alpha(r / 255.0, g / 255.0, b / 255.0, alpha);
}
// The toolkit's dark-text colour.
inline Ref<UXColor> darkTextColor() { return UXColor::blackColor(); }
