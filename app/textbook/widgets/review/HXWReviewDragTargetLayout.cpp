/*
 * Makes the layout of one target point, which has an index and no children, and measures how far a
 * given point lies from it.
 */
#include "app/textbook/widgets/review/HXWReviewDragTargetLayout.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"

#include <limits>

OB_REGISTERS(HXWReviewDragTargetLayout);

Ref<HXWReviewDragTargetLayout> HXWReviewDragTargetLayout::makeWithIndex(uint64_t index) {
    Ref<HXWReviewDragTargetLayout> l = adopt(new HXWReviewDragTargetLayout());
    l->initWithInfo(nullptr);
    l->_index = index;
    return l;
}

HXWReviewDragTargetLayout::~HXWReviewDragTargetLayout() = default;

double HXWReviewDragTargetLayout::distanceSquaredToPoint(GFPoint point) const {
    // With no geometry yet the distance is infinite, so such a target never counts as nearer than
    // one that has been placed.
    if (!geometry()) return std::numeric_limits<double>::infinity();
    const GFRect frame = geometry()->frame();
    // The point must be in the same coordinates as the frame. With the centre at (100, 50), the
    // point (103, 54) gives 9 + 16 = 25; the root is not taken, which is enough for comparing
    // distances.
    const double dx = point.x - GFRectGetMidX(frame), dy = point.y - GFRectGetMidY(frame);
    return dx * dx + dy * dy;
}

OBClass* HXWReviewDragTargetLayout::impl_repClassOverride() { return obClassNamed("HXWReviewDragTargetRep"); }

void HXWReviewDragTargetLayout::obRegister(OBRegistry& r) {
    using C = HXWReviewDragTargetLayout;
    r.def<C, HXWContainerLayout>("HXWReviewDragTargetLayout")
        .factory([] { return Ref<OBObject>(makeWithIndex(OBNotFound)); })
        .dispatched("repClassOverride", &C::impl_repClassOverride)
        .dispatched("childInfosForLayout", &C::impl_childInfosForLayout)
        .exposed("index", &C::index)
        .exposed("distanceSquaredToPoint:", &C::distanceSquaredToPoint);
}
