#pragma once
// The canvas's small geometry: pixel rounding, fitting a size into a frame,
// and the sanity tests that keep a book's numbers from reaching the drawing.

#include "platform/draw/GFAffineTransform.h"
#include "platform/draw/GFGeometry.h"

class RVDInfoGeometry;

// The drawing layer's largest bitmap side, in pixels: no drawable is laid out larger.
inline constexpr GFFloat RVDMaximumDrawableDimension = 32767;
// Positions past this are nowhere a page can reach.
inline constexpr GFFloat RVDMaximumCoordinate = 1e7;

// The value on the pixel grid of the scale (0 or less, or not a number, counts as 1).
GFFloat RVDRoundForScale(GFFloat value, GFFloat scale);
GFPoint RVDRoundedPointForScale(GFPoint point, GFFloat scale);
// Snapped outwards to whole points.
GFRect RVDRoundedRect(GFRect rect);
// Each edge to its nearest pixel of the scale.
GFRect RVDRoundedRectToNearestForScale(GFRect rect, GFFloat scale);
// The size scaled to fit inside the rect (fill: to cover it), keeping its aspect, centred.
// An empty size or rect answers the rect's centre with no size.
GFRect RVDFitOrFillSizeInRect(GFSize size, GFRect rect, bool fill);
// The size made to fit within maxSize keeping its aspect, never enlarged.
GFSize RVDShrinkSizeToFitInSize(GFSize size, GFSize maxSize);
// The size scaled to fit within maxSize keeping its aspect, enlarged when smaller.
GFSize RVDScaleSizeWithinSize(GFSize size, GFSize maxSize);
// The rect moved so its centre is over's centre, its size kept.
GFRect RVDCenterRectOverRect(GFRect rect, GFRect over);
// The size grown along one side until it has the aspect ratio of aspect.
GFSize RVDSizeExpandedToMatchAspectRatio(GFSize size, GFSize aspect);
// Each side to its nearest whole point.
GFSize RVDRoundedSize(GFSize size);

bool RVDIsSaneSize(GFSize size);
bool RVDIsSaneTransform(GFAffineTransform transform);
// Finite, not negative, within the drawable limits, at a reachable position.
bool RVDIsSaneInfoGeometry(const RVDInfoGeometry* geometry);
bool RVDIsFinitePoint(GFPoint point);
