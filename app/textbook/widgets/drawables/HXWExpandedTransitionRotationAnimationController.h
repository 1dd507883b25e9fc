#pragma once
// How an expanded rep's content follows a rotation of the expanded view: the
// way the canvas view is scaled (autoRotationMode: 0 left alone, 1 by the
// width ratio, 2 by the height ratio, 3 by its own scale and offset, 4 kept)
// and the notices of each step. Sizes are the view's before and after.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

#include <cstdint>

inline constexpr const char* HXWExpandedTransitionRotationAnimationControllerProtocol =
    "HXWExpandedTransitionRotationAnimationController";

class HXWExpandedTransitionRotationAnimationController {
public:
    virtual ~HXWExpandedTransitionRotationAnimationController() = default;
    virtual int32_t autoRotationMode() = 0;                                                // "autoRotationMode"
    virtual double scaleForCenteredAutoRotateFromSize_toSize(GFSize from, GFSize to) = 0;  // "scaleForCenteredAutoRotateFromSize:toSize:"
    virtual GFPoint translateForCenteredAutoRotateFromSize_toSize(GFSize from, GFSize to) = 0;
    virtual void expandedWillRotateTransitionFromSize_toSize(GFSize from, GFSize to) = 0;
    virtual void expandedDidRotateTransitionToSize(GFSize size) = 0;
    virtual void expandedWillAnimateRotationFromSize_toSize_duration(GFSize from, GFSize to, double duration) = 0;
    virtual void expandedDidAnimateRotationToSize(GFSize size) = 0;
    virtual void expandedWillTransitionFromSize_toSize(GFSize from, GFSize to) = 0;
    virtual void expandedDidTransitionToSize(GFSize size) = 0;
};
