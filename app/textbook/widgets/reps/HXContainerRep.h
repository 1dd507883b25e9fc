#pragma once
// The base of every widget's rep: hit by its own bounds (option 1), by its
// children (option 4) or both (5, the default), exactly or within a slop.

#include "platform/frameworks/rvreading/canvas/RVDContainerRep.h"

class HXContainerRep : public RVDContainerRep {
public:
    static Ref<HXContainerRep> make();

    // Dispatched: the natural bounds; a subclass narrows or widens them.
    GFRect naturalBoundsForHitTesting();                       // "naturalBoundsForHitTesting"
    // "containsPoint:": in the natural bounds (option 1), else in any child (option 4), the point carried
    // into each child's coordinates.
    bool containsPoint(GFPoint point);
    // "containsPoint:withSlop:": the same with a rectangle twice the slop round the point; a slop that
    // is not finite or is negative is none.
    bool containsPoint_withSlopSize(GFPoint point, GFSize slop);
    static void obRegister(OBRegistry&);

protected:
    HXContainerRep() = default;

private:
    bool contains(GFPoint point, GFSize slop, bool withSlop);
    bool impl_directlyManagesLayerContent() { return true; }
    uint32_t impl_hitTestOptions() { return RVDHitTestSelf | RVDHitTestChildren; }
    GFRect impl_naturalBoundsForHitTesting() { return naturalBounds(); }
    bool impl_containsPoint_withSlop(GFPoint point, GFFloat slop) { return containsPoint_withSlopSize(point, {slop, slop}); }
    std::vector<Ref<RVDRep>> impl_childRepsForHitTesting();
};
