/*
 * Hands back the caller's own colour object when it equals black; null also gives white.
 */
#include "app/reader/webutil/UXColor+FLAdditions.h"

#include "platform/ui/UXColor.h"

Ref<UXColor> blackOrWhiteColor(const UXColor* color) {
    Ref<UXColor> black = UXColor::blackColor();
    if (color && color->isEqual(black.get())) return Ref<UXColor>(const_cast<UXColor*>(color));
    return UXColor::whiteColor();
}
