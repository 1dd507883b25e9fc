#pragma once
// Draws a layer tree into a bitmap context: shadows, backdrops, backgrounds,
// contents by gravity, gradients and shapes, corner radii and borders,
// clipping, sublayers by z position (those in perspective drawn in their own
// plane and warped in, those turned away skipped), and group opacity, masks,
// filters and blend modes through offscreen bitmaps. A running fade
// transition dissolves the look it captured into the present one.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

class GFContext;
class GFImage;
class UXLayer;

struct UXLayerSnapshot {
    Ref<GFImage> image;
    GFRect area{};  // in the layer's own space
};

// In the layer's own bounds space; presentation draws what the animations show now.
void UXRenderLayerTree(UXLayer* layer, GFContext& context, bool presentation);
// The layer and what it covers, drawn offscreen at the scale (pixels a point); empty when
// it covers nothing or is too large to draw offscreen.
UXLayerSnapshot UXRenderLayerSnapshot(UXLayer* layer, bool presentation, GFFloat scale);
