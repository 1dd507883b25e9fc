#pragma once
// A layer around one rep and everything below it: the rep answers it as its
// layer-and-subview host, so the canvas tiles that subtree into this layer's
// own tiling layer and shows this layer where the rep's layers would be. What
// is set on it (an opacity, a fade) then reaches the subtree's drawing, which
// the canvas's shared tiles would otherwise flatten. Its sublayers are in the
// canvas's bounds points: it stays at the origin with no transform.

#include "platform/frameworks/rvreading/canvas/RVDLayerAndSubviewHosting.h"
#include "platform/frameworks/rvreading/canvas/RVDNoDefaultImplicitActionLayer.h"
#include "platform/frameworks/rvreading/canvas/RVDTilingHostingLayer.h"

class RVDRep;

class HXWRepContainerLayer : public RVDNoDefaultImplicitActionLayer, public RVDLayerAndSubviewHosting {
public:
    static Ref<HXWRepContainerLayer> make();

    RVDTilingHostingLayer* topLevelTilingLayer() override { return _tilingLayer.get(); }
    // No subviews: the hosted reps' views (none on the widgets' canvases) stay with the canvas.
    UXView* containerView() override { return nullptr; }
    // Clips what it shows to where the rep's layer is (in the host's points; what it holds stays where it is) and
    // answers where it clipped before. A layer placed nowhere finite leaves it as it was.
    GFRect clipToLayerOfRep(RVDRep* rep);
    // The same, to a rectangle of the host's points.
    GFRect clipToRect(GFRect frame);

    static void obRegister(OBRegistry&);

private:
    HXWRepContainerLayer() = default;

    Ref<RVDTilingHostingLayer> _tilingLayer;
};
