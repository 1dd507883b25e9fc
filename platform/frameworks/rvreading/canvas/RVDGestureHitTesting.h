#pragma once
// Hit testing for a gesture, through every rep's "hitRep:withGesture:passingTest:"
// (dispatched, so a rep class may answer for its subtree). It runs twice: exactly,
// then, when nothing anywhere was hit exactly, within the slop (RVDHitSlop screen
// points). A rep's own answer asks its children from the front through the same
// selector, then itself: exactly through its own "hitRep:", within the slop where
// its outline is; the test, when given, must accept the answer.

#include "platform/draw/GFGeometry.h"
#include "platform/frameworks/rvreading/canvas/RVDRep.h"

#include <functional>
#include <vector>

using RVDHitTest = std::function<bool(RVDRep*)>;

// Both passes over the reps, the last one first in each.
RVDRep* RVDGestureHitReps(const std::vector<Ref<RVDRep>>& reps, GFPoint point, OBObject* gesture, const RVDHitTest& test);
// The slop, in screen points, of the pass running on this thread: 0 outside a pass.
GFFloat RVDGestureHitSlop();
// "hitRep:withGesture:passingTest:" sent to the rep, within the running pass.
RVDRep* RVDSendGestureHit(RVDRep* rep, GFPoint point, OBObject* gesture, const RVDHitTest& test);
// The engine's answer for a rep whose subtree lies near the point: its children, then itself.
RVDRep* RVDGestureHitThroughChildren(RVDRep* rep, GFPoint point, OBObject* gesture, const RVDHitTest& test);
