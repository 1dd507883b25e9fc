/*
 * Builds a fixed set of named colours, a new object on each call, from 8-bit RGB values or a white
 * level.
 */
#include "platform/ui/UXColor+UXSystemColors.h"

#include "platform/ui/UXColor.h"

namespace {
// Dividing by 255.0 keeps the fraction: 59 becomes about 0.23, where integer division would give
// 0.
Ref<UXColor> rgb(int r, int g, int b) { return UXColor::colorWithRed_green_blue_alpha(r / 255.0, g / 255.0, b / 255.0, 1); }
}  // namespace

Ref<UXColor> systemRedColor() { return rgb(255, 59, 48); }
Ref<UXColor> tableCellBlueTextColor() { return rgb(56, 84, 135); }
Ref<UXColor> tableSeparatorLightColor() { return rgb(224, 224, 224); }
Ref<UXColor> groupTableViewBackgroundColor() { return rgb(239, 239, 244); }
Ref<UXColor> externalSystemMidGrayColor() { return UXColor::colorWithWhite_alpha(0.55, 1); }
Ref<UXColor> externalSystemExtraDarkGrayColor() { return UXColor::colorWithWhite_alpha(0.2, 1); }
