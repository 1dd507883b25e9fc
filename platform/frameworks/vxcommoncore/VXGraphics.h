#pragma once
// The common core's drawing helpers: an image context like the toolkit's, and
// two geometry functions the media core draws with.

#include "platform/draw/GFGeometry.h"

// Begins an image context as the toolkit's own does (on the calling thread: the
// toolkit keeps image contexts per thread); a scale of 0 is the main screen's.
void VXGraphicsBeginImageContextWithOptions(GFSize size, bool opaque, GFFloat scale);

// The point on the rectangle's edge in the direction of the angle (radians,
// counted from the positive x axis toward positive y) from its centre; the
// opposite angle gives the opposite point. The centre for an empty rectangle.
GFPoint GFRectEdgePointAtAngle(GFRect rect, GFFloat angle);

// The length put on the pixel grid of the scale (nearest pixel, halves away
// from zero); a scale that is not positive counts as 1.
GFFloat GFFloatRoundForScale(GFFloat length, GFFloat scale);
