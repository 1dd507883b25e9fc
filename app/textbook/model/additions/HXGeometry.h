#pragma once
// Fitting geometry shared by the textbook's views and widgets.

#include "platform/draw/GFGeometry.h"

// The ratio that fits the size inside the target (1 for a size without area, and
// wherever a size that is not finite would make it infinite or not a number).
GFFloat HXScaleToFitSizeInSize(GFSize size, GFSize target);
// The ratio that fills the target with the size (1 as for the fit).
GFFloat HXScaleToFillSizeInSize(GFSize size, GFSize target);
// A rectangle of the first one's size centred over the other.
GFRect HXCenterRectOverRect(GFRect rect, GFRect over);
// The same, on whole pixels of the main screen.
GFRect HXCenterRectOverRectRounded(GFRect rect, GFRect over);
// The rectangle scaled by the factor about its centre.
GFRect HXScaleRectAroundCenter(GFRect rect, GFFloat factor);
