/*
 * Builds the transform that scales a layer about a chosen point, wherever its anchor point lies,
 * and then shifts it. The anchor point version turns its fraction of the bounds into a bounds
 * point and hands over to the bounds point version, so the matrix is composed in one place.
 * Without a layer the result is the identity.
 */
#include "UXLayer+RVDAdditions.h"

#include "platform/ui/UXLayer.h"

UXTransform3D transformToScale_aroundBoundsPoint_afterOffset(const UXLayer* layer, GFFloat scale, GFPoint point,
                                                             GFPoint offset) {
    if (!layer) return UXTransform3DIdentity;
    // A layer's transform acts about its anchor point: take the point relative to it.
    const GFRect bounds = layer->bounds();
    const GFPoint anchor = layer->anchorPoint();
    const GFFloat dx = point.x - (bounds.origin.x + anchor.x * bounds.size.width);
    const GFFloat dy = point.y - (bounds.origin.y + anchor.y * bounds.size.height);
    // Bring the point to the origin, scale, put it back. The offset joins the last step, so it is
    // not multiplied by the scale.
    UXTransform3D t = UXTransform3DMakeTranslation(-dx, -dy, 0);
    t = UXTransform3DConcat(t, UXTransform3DMakeScale(scale, scale, 1));
    t = UXTransform3DConcat(t, UXTransform3DMakeTranslation(dx + offset.x, dy + offset.y, 0));
    return t;
}

UXTransform3D transformToScale_aroundAnchorPoint_afterOffset(const UXLayer* layer, GFFloat scale, GFPoint anchorPoint,
                                                             GFPoint offset) {
    if (!layer) return UXTransform3DIdentity;
    const GFRect bounds = layer->bounds();
    // An anchor point of (1, 1) in bounds of 100 by 100 at the origin gives (100, 100).
    const GFPoint point{bounds.origin.x + anchorPoint.x * bounds.size.width,
                        bounds.origin.y + anchorPoint.y * bounds.size.height};
    return transformToScale_aroundBoundsPoint_afterOffset(layer, scale, point, offset);
}
