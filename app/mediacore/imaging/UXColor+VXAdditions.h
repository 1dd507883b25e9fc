#pragma once
// The media core's colour additions.

#include "platform/core/OBObject.h"

class UXColor;

// An opaque colour of the first three of the components (red, green, blue, 0 to 1); a null
// pointer is reported and gives nil.
Ref<UXColor> vx_colorWithRGBComponents(const double* components);
