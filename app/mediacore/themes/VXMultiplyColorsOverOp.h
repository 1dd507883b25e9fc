#pragma once
// Source-over compositing of one colour on another, on their RGBA components: the colour a
// translucent top paints over a translucent bottom.
#include "platform/core/OBObject.h"

class UXColor;

// Alpha a1 + a2 (1 − a1); each channel (a1 c1 + (1 − a1) a2 c2) / alpha; black with that
// alpha when it is 0 or less. A missing colour counts as clear.
Ref<UXColor> multiplyColorsOverOp(const Ref<UXColor>& top, const Ref<UXColor>& bottom);
