#pragma once
// Draws a layer tree into a bitmap context: backgrounds, contents by gravity,
// corner radii and borders, clipping, sublayers by z position, and group
// opacity and masks through offscreen bitmaps. Perspective is drawn by its
// affine part; shadows and filters are not drawn.

class GFContext;
class UXLayer;

// In the layer's own bounds space; presentation draws what the animations show now.
void UXRenderLayerTree(UXLayer* layer, GFContext& context, bool presentation);
