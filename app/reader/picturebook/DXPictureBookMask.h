#pragma once
// The book-shaped edge of a picture-book page image: the spine's shadow drawn
// over the page's inner edge (the right edge of a left page, the left edge of
// a right page) and two notches cut out at the spine, top and bottom, so that
// a flat page seems to dip into the binding while it curls. Bitmap
// coordinates: origin at the bottom left, y up, one unit a pixel.

#include "platform/draw/GFGeometry.h"

#include "platform/core/OBObject.h"

class GFContext;
class GFImage;
class GFPath;

// The notch shapes fill a box of 60 × 11 units, y = 0 at the page's edge. Both translate and
// scale the context's transform so that the box fills the rectangle with its y = 0 at the
// rectangle's top; restoring the transform is the caller's.
Ref<GFPath> CreateGFPathForTopMaskInRect(GFContext* context, GFRect rect);
Ref<GFPath> CreateGFPathForBottomMaskInRect(GFContext* context, GFRect rect);

// Add the notch to the context's current path (in device space, ready to fill); the graphics state
// is left as it was.
void drawTopInRect(GFContext* context, GFRect rect);
void drawBottomInRect(GFContext* context, GFRect rect);

// A copy of the page with an alpha channel, the spine picture over its inner edge (spine width × k
// wide; none when that is 0) and both notches (60k × 11k) cleared. Null without an image or when the
// bitmap would pass the drawing layer's limits.
Ref<GFImage> GFImageAddAlphaAndAddBookMask(const GFImage* image, const GFImage* spine, bool isRight, GFFloat k);
