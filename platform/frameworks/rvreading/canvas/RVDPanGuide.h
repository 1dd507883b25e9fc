#pragma once
// Something that steers a pan of the canvas (a guided pan along columns, a pull
// down to the table of contents). For each pan the controller calls, in order:
// will-begin once; for each movement (counted from the pan's start, in bounds
// points, with the velocity in points per second) the location to show, then
// did-pan; at release the completion animation, did-finish when it ends (or at
// once without one), and did-end last.

#include "platform/frameworks/rvreading/canvas/RVDContentLocation.h"

class OBRegistry;

// Where in the visible area a content location is shown: its middle, or the middle of its top
// (bottom) edge.
enum RVDContentPlacement : int32_t {
    kRVDContentPlacementCenter = 0,
    kRVDContentPlacementScreenTop = 1,
    kRVDContentPlacementScreenBottom = 2,
};

class RVDPanGuide {
public:
    virtual ~RVDPanGuide() = default;
    virtual void guidedPanWillBeginAtPoint_withCenterPoint(GFPoint point, GFPoint centerPoint) = 0;
    virtual Ref<RVDContentLocation> contentLocationForMovement_velocity_placement_currentLocation(
        GFPoint movement, GFPoint velocity, int32_t* placement, RVDContentLocation* current) = 0;
    virtual void guidedPanDidPanWithContentLocation(RVDContentLocation*) {}
    // An RVDContentPathAnimation, an RVDContinuousContentPathAnimation, or none.
    virtual Ref<OBObject> completionAnimationFromContentLocation_movement_velocity(RVDContentLocation* location,
                                                                                  GFPoint movement, GFPoint velocity) = 0;
    virtual void guidedPanDidFinishCompletionAnimation() {}
    virtual bool guidedPanShouldPreserveCompletionAnimationEndLocation() { return true; }
    virtual void guidedPanDidEnd() {}
};

void obRegisterPanGuideProtocol(OBRegistry& r);
