#pragma once
// For reps that are not container reps but show child layouts (movie posters,
// audio, viewports, 3-D scenes): the child reps they should hold, and hit
// testing through them.

#include "platform/frameworks/rvreading/canvas/RVDGestureHitTesting.h"

#include <vector>

class RVDRep;

// "childrenFromLayoutInContainerRep:": the rep's current children when they still match its layout's
// children one for one (and have it as parent); else the canvas's reps for those layouts, new ones
// made where there are none, each given the rep as parent. Every rep returned is brought up to date.
std::vector<Ref<RVDRep>> rvw_childrenFromLayoutInContainerRep(RVDRep* rep);
// "containerRep:hitRep:withGesture:passingTest:" (a point in the rep's natural coordinates): the rep's
// children for hit testing, front first; then the rep's own hitRep:, accepted by the test when one is
// given. The engine's hit tests take unscaled canvas points, so the point is carried there once.
RVDRep* rvw_containerRep_hitRep_withGesture_passingTest(RVDRep* rep, GFPoint point, OBObject* gesture, const RVDHitTest& test);
// "shouldHitTestChildImageRep:": what the parent says when it is a container rep, else NO.
bool rvw_shouldHitTestChildImageRep(RVDRep* rep, RVDRep* imageRep);
