#include "platform/frameworks/rvreading/canvas/RVDGestureHitTesting.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/layout/RVDGeometryFunctions.h"

namespace {

thread_local GFFloat tPassSlop = 0;

// The pass's slop for the length of a scope; a nested hit test (a rep asking the canvas) restores it.
class RVDHitPass {
public:
    explicit RVDHitPass(GFFloat slop) : _previous(tPassSlop) { tPassSlop = slop; }
    ~RVDHitPass() { tPassSlop = _previous; }
    RVDHitPass(const RVDHitPass&) = delete;
    RVDHitPass& operator=(const RVDHitPass&) = delete;

private:
    GFFloat _previous;
};

bool accepts(const RVDHitTest& test, RVDRep* rep) { return rep && (!test || test(rep)); }

}  // namespace

GFFloat RVDGestureHitSlop() { return tPassSlop; }

RVDRep* RVDSendGestureHit(RVDRep* rep, GFPoint point, OBObject* gesture, const RVDHitTest& test) {
    static const OBSel sel = obSel("hitRep:withGesture:passingTest:");
    return rep ? obSend<RVDRep*>(rep, sel, point, gesture, test) : nullptr;
}

RVDRep* RVDGestureHitReps(const std::vector<Ref<RVDRep>>& reps, GFPoint point, OBObject* gesture, const RVDHitTest& test) {
    if (!RVDIsFinitePoint(point)) return nullptr;
    for (GFFloat slop : {GFFloat(0), RVDHitSlop}) {
        RVDHitPass pass(slop);
        for (auto it = reps.rbegin(); it != reps.rend(); ++it)
            if (RVDRep* hit = RVDSendGestureHit(it->get(), point, gesture, test)) return hit;
    }
    return nullptr;
}

RVDRep* RVDGestureHitThroughChildren(RVDRep* rep, GFPoint point, OBObject* gesture, const RVDHitTest& test) {
    if (!rep || !RVDIsFinitePoint(point)) return nullptr;
    const uint32_t options = rep->hitTestOptions();
    if (options & RVDHitTestChildren) {
        const std::vector<Ref<RVDRep>> children = rep->childRepsForHitTesting();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (RVDRep* hit = RVDSendGestureHit(it->get(), point, gesture, test)) return hit;
    }
    const GFFloat slop = RVDGestureHitSlop();
    if (slop <= 0) {
        // Exactly: the rep's own answer, which a rep class may give for itself (a page, a text).
        RVDRep* hit = rep->hitRep(point);
        if (accepts(test, hit)) return hit;
        // What it answered is refused: the rep itself may still be what the test wants.
        const bool self = hit && hit != rep && (options & RVDHitTestSelf) &&
                          rep->containsPoint_withSlop(rep->convertNaturalPointFromUnscaledCanvas(point), 0);
        return self && accepts(test, rep) ? rep : nullptr;
    }
    if (!(options & RVDHitTestSelf)) return nullptr;
    RVDCanvas* canvas = rep->canvas();
    const GFFloat scale = canvas && canvas->viewScale() > 0 ? canvas->viewScale() : 1;
    // The slop is in screen points: fewer canvas points when zoomed in.
    const GFPoint natural = rep->convertNaturalPointFromUnscaledCanvas(point);
    return rep->containsPoint_withSlop(natural, slop / scale) && accepts(test, rep) ? rep : nullptr;
}
