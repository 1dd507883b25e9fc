#pragma once
// The outline a store button wears: a rounded rectangle one point in from the edges of a 10-point square,
// stroked in a colour and stretchable around its corners (caps of 4), so a button of any size keeps its rim.

#include "platform/core/OBObject.h"
#include "platform/draw/geometry/GFGeometry.h"

class UXColor;
class UXImage;

// At the screen's scale; `alpha` dims the whole stroke (the highlighted and disabled states' 0.25).
Ref<UXImage> vxRoundedOutlineImage(const Ref<UXColor>& color, GFFloat alpha = 1);
