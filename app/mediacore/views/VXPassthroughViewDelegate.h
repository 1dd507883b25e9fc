#pragma once
// Decides hit by hit whether a passthrough view keeps a touch.

#include "platform/draw/GFGeometry.h"

class UXEvent;
class UXView;
class VXPassthroughView;

class VXPassthroughViewDelegate {
public:
    virtual ~VXPassthroughViewDelegate() = default;
    // "passthroughView:shouldAcceptHitAtPoint:onView:withEvent:"
    virtual bool passthroughView_shouldAcceptHitAtPoint_onView_withEvent(VXPassthroughView* view, GFPoint point,
                                                                        UXView* hit, UXEvent* event) = 0;
};
