#pragma once
// Drawing utilities for the soft shadow under a cover, as images or into a context.
#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

class GFContext;
class UXImage;

class FLBookshelfCellShadow : public OBObject {
public:
    // An image of the size with a cover-shaped shadow, or nil when the size inset by 11 on every
    // side leaves nothing.
    static Ref<UXImage> shadowForSize(GFSize size);
    // The same shadow drawn into the context for the frame, clipped below its top 11 points.
    static void drawShadowWithMaskForFrame_scale_context(GFRect frame, GFFloat scale, GFContext* context);

    static void obRegister(OBRegistry&);
};
