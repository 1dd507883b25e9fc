/*
 * Answers whether a point hits a widget's rep, by its own bounds, by its children or by both, as
 * the option bits say. The exact test and the test with slop share one routine, which calls itself
 * through nested containers with the point carried into each child's coordinates. Options and
 * bounds are fetched by dispatch, so a subclass changes the outcome by registering its own
 * answers.
 */
#include "app/textbook/widgets/reps/HXContainerRep.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"

#include <cmath>

OB_REGISTERS(HXContainerRep);

namespace {
// NaN, infinities and negative values become 0, so a bad slop turns into no slop.
GFFloat sane(GFFloat v) { return std::isfinite(v) && v > 0 ? v : 0; }
bool finite(GFPoint p) { return std::isfinite(p.x) && std::isfinite(p.y); }
}  // namespace

Ref<HXContainerRep> HXContainerRep::make() { return adopt(new HXContainerRep()); }

// Sent by selector so that an implementation registered by a subclass is the one that answers.
GFRect HXContainerRep::naturalBoundsForHitTesting() { return obSend<GFRect>(this, OB_SEL("naturalBoundsForHitTesting")); }

bool HXContainerRep::containsPoint(GFPoint point) { return contains(point, {0, 0}, false); }

bool HXContainerRep::containsPoint_withSlopSize(GFPoint point, GFSize slop) {
    return contains(point, {sane(slop.width), sane(slop.height)}, true);
}

bool HXContainerRep::contains(GFPoint point, GFSize slop, bool withSlop) {
    if (!finite(point)) return false;
    const uint32_t options = hitTestOptions();
    if (options & RVDHitTestSelf) {
        const GFRect bounds = naturalBoundsForHitTesting();
        // With slop 5, the point (-4, 50) makes a square from x = -9 to 1, which reaches bounds
        // starting at 0; from (-6, 50) it ends at -1 and misses.
        const bool hit = withSlop ? GFRectIntersectsRect({{point.x - slop.width, point.y - slop.height},
                                                          {2 * slop.width, 2 * slop.height}},
                                                         bounds)
                                  : GFRectContainsPoint(bounds, point);
        if (hit) return true;
    }
    if (!(options & RVDHitTestChildren)) return false;
    bool any = false;
    const std::vector<Ref<RVDRep>> children = childReps();
    // Every child is asked, the front one first.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        RVDRep* child = it->get();
        RVDLayoutGeometry* g = child->layout() ? child->layout()->geometry() : nullptr;
        // A child without geometry, or with a transform that has no inverse such as a zero scale,
        // is passed over: the point cannot be carried into it.
        if (!g || !GFAffineTransformIsInvertible(g->transform())) continue;
        const GFPoint inChild = GFPointApplyAffineTransform(point, GFAffineTransformInvert(g->transform()));
        auto* container = dynamic_cast<HXContainerRep*>(child);
        bool hit;
        if (container) hit = withSlop ? container->containsPoint_withSlopSize(inChild, slop) : container->containsPoint(inChild);
        else hit = child->containsPoint_withSlop(inChild, withSlop ? std::max(slop.width, slop.height) : 0);
        any = any || hit;
    }
    return any;
}

std::vector<Ref<RVDRep>> HXContainerRep::impl_childRepsForHitTesting() {
    return (hitTestOptions() & RVDHitTestChildren) ? childReps() : std::vector<Ref<RVDRep>>{};
}

void HXContainerRep::obRegister(OBRegistry& r) {
    using C = HXContainerRep;
    r.def<C, RVDContainerRep>("HXContainerRep")
        .factory([] { return Ref<OBObject>(make()); })
        .dispatched("directlyManagesLayerContent", &C::impl_directlyManagesLayerContent)
        .dispatched("hitTestOptions", &C::impl_hitTestOptions)
        .dispatched("naturalBoundsForHitTesting", &C::impl_naturalBoundsForHitTesting)
        .exposed("containsPoint:", &C::containsPoint)
        .dispatched("containsPoint:withSlop:", &C::impl_containsPoint_withSlop)
        .dispatched("childRepsForHitTesting", &C::impl_childRepsForHitTesting);
}
