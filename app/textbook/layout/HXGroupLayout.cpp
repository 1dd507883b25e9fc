/*
 * Fits a group's children to the width of the flow body it stands in, and answers what the group's
 * widget host says about its mode and presentation. One test, a flow body as parent plus a host
 * reporting compact flow, gates the scaling. When it holds, a child asking its parent for a
 * geometry gets its own one multiplied by a single factor for both axes. The factor is worked out
 * afresh on each request, so it follows the current parent and host.
 */
#include "HXGroupLayout.h"

#include "HXImageLayout.h"

#include "app/textbook/widgets/HXWWidgetLayoutDelegate.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

#include <cmath>

OB_REGISTERS(HXGroupLayout);

Ref<HXGroupLayout> HXGroupLayout::makeWithInfo(RVDInfo* info) {
    Ref<HXGroupLayout> layout = adopt(new HXGroupLayout());
    layout->initWithInfo(info);
    return layout;
}

bool HXGroupLayout::isExpanded() const {
    return HXWWidgetLayoutDelegate::modeOf(_delegate.lock().get(), const_cast<HXGroupLayout*>(this)) == HXImageLayout::kModeExpanded;
}

bool HXGroupLayout::isCompactFlowPresentation() const {
    return HXWWidgetLayoutDelegate::isCompactFlowOf(_delegate.lock().get(), const_cast<HXGroupLayout*>(this));
}

bool HXGroupLayout::isReflowablePresentation() const {
    return HXWWidgetLayoutDelegate::isReflowablePresentationOf(_delegate.lock().get(), const_cast<HXGroupLayout*>(this));
}

// The class is looked up by name, so while no class of that name is registered the answer is
// false. The parent is checked before the host is asked.
bool HXGroupLayout::isScaledIntoFlowBody() const {
    const OBClass* flowBody = obClassNamed("HXFlowBodyLayout");
    return flowBody && obIsKindOfClass(parent(), flowBody) && isCompactFlowPresentation();
}

Ref<RVDLayoutGeometry> HXGroupLayout::adjustLayoutGeometry_forLayout(RVDLayoutGeometry* geometry, RVDLayout*) {
    if (!isScaledIntoFlowBody()) return Ref<RVDLayoutGeometry>(geometry);
    // In a scaled group a missing geometry becomes an empty one with an all-zero transform, not
    // null.
    if (!geometry) return RVDLayoutGeometry::makeWithSize_transform({0, 0}, GFAffineTransformMake(0, 0, 0, 0, 0, 0));
    // The cast relies on the gate above having found the parent to be a flow body.
    auto* body = static_cast<RVDLayout*>(parent());
    const GFFloat available = body->maximumFrameSizeForChild(this).width;
    // The width comes from the info, so scaling already applied to the group does not feed back
    // into the factor. With 300 available and a group 600 wide the factor is 0.5.
    const GFFloat own = layoutGeometryFromInfo()->frame().size.width;
    const GFFloat scale = available / own;
    // A group of no width, or a body without a bound, keeps its size rather than an unusable scale.
    if (!std::isfinite(scale) || !(scale > 0)) return Ref<RVDLayoutGeometry>(geometry);
    // The size stays and only the transform changes. Scaling is applied after the child's own
    // transform, so its position shrinks too: at 0.5 a 200 by 100 child at (100, 20) lands at (50,
    // 10) and covers 100 by 50.
    return RVDLayoutGeometry::makeWithSize_transform(
        geometry->size(), GFAffineTransformConcat(geometry->transform(), GFAffineTransformMakeScale(scale, scale)));
}

Ref<RVDLayoutGeometry> HXGroupLayout::adjustImageGeometry_withLayoutGeometry_forLayout(RVDLayoutGeometry* image,
                                                                                      RVDLayoutGeometry*,
                                                                                      RVDLayout* child) {
    return adjustLayoutGeometry_forLayout(image, child);
}

// Null tells the caller that the group has no say, which differs from the empty geometry a scaled
// group gives for a missing one.
Ref<RVDLayoutGeometry> HXGroupLayout::layoutGeometryForLayout(RVDLayout* child) {
    if (!child || !isScaledIntoFlowBody()) return nullptr;
    return adjustLayoutGeometry_forLayout(child->layoutGeometryFromInfo().get(), child);
}

void HXGroupLayout::obRegister(OBRegistry& r) {
    using C = HXGroupLayout;
    r.def<C, RVDGroupLayout>("HXGroupLayout")
        .factory([] { return Ref<OBObject>(adopt(new HXGroupLayout())); })
        .adopts("HXWWidgetLayout")
        .adopts("RVDLayoutGeometryProvider")
        .exposed("delegate", &C::delegate)
        .exposed("setDelegate:", &C::setDelegate)
        .exposed("isExpanded", &C::isExpanded)
        .exposed("isCompactFlowPresentation", &C::isCompactFlowPresentation)
        .exposed("isReflowablePresentation", &C::isReflowablePresentation)
        .exposed("adjustLayoutGeometry:forLayout:", &C::adjustLayoutGeometry_forLayout)
        .exposed("adjustImageGeometry:withLayoutGeometry:forLayout:",
                 &C::adjustImageGeometry_withLayoutGeometry_forLayout)
        .exposed("layoutGeometryForLayout:", &C::layoutGeometryForLayout);
}
