#pragma once
// Colours from hexadecimal values and components, the dark textured background,
// hexadecimal strings of a colour and its perceived brightness.
#include "platform/core/OBObject.h"
#include <cstdint>
#include <string>

class UXColor;

// 0xRRGGBB (higher bits ignored), opaque.
Ref<UXColor> colorWithHexValue(uint64_t value);
// 0xAARRGGBB.
Ref<UXColor> colorWithARGBHexValue(uint64_t value);
// Three components red, green, blue in 0…1, opaque; none (reported) for no components.
Ref<UXColor> vx_colorWithRGBComponents(const double* components);
// 383B42, opaque.
Ref<UXColor> darkerTexturedBackgroundColor();
// "RRGGBB", each component to the nearest step (ties to even); a grey uses its white three times.
std::string hexValue(const UXColor* color);
// "RRGGBBAA", each component truncated to its step, so 0.5 gives 7F here and 80 above.
std::string rgbaHexValue(const UXColor* color);
// The grey a device-grey pixel filled with the colour holds, 0…1.
double brightness(const UXColor* color);
