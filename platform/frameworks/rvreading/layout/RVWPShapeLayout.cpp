/*
 * Gives a text box its single text layout and works out the box's size together with the text. The
 * child is created when the children are updated; computing the geometry then takes the shape's
 * own result, lays the text into that size and, if the info has no valid height, puts the text's
 * height in its place.
 */
#include "RVWPShapeLayout.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/layout/RVDGeometryFunctions.h"
#include "platform/frameworks/rvreading/layout/RVWPLayout.h"

OB_REGISTERS(RVWPShapeLayout);

Ref<RVWPShapeLayout> RVWPShapeLayout::makeWithInfo(RVDInfo* info) {
    Ref<RVWPShapeLayout> layout = adopt(new RVWPShapeLayout());
    layout->initWithInfo(info);
    return layout;
}

RVWPLayout* RVWPShapeLayout::containedLayout() const {
    return children().empty() ? nullptr : dynamic_cast<RVWPLayout*>(children().front().get());
}

void RVWPShapeLayout::impl_updateChildrenFromInfo() {
    // An existing text layout is kept, so repeated updates do not discard its state.
    if (containedLayout()) return;
    setChildren({RVWPLayout::makeForContainedStorageOfInfo(info())});
}

Ref<RVDLayoutGeometry> RVWPShapeLayout::impl_computeLayoutGeometry() {
    // The box's own place first, then the text laid into it (whose height may size the box).
    Ref<RVDLayoutGeometry> box = obSendSuper<Ref<RVDLayoutGeometry>>(this, obClassOf<RVDShapeLayout>(),
                                                                     OB_SEL("computeLayoutGeometry"));
    RVWPLayout* text = containedLayout();
    const RVDInfoGeometry* infoGeometry = inspectorGeometry();
    if (!text || hasUnusableGeometry()) return box;
    const bool grow = infoGeometry && !infoGeometry->heightValid();
    // Must come before layoutTextInSize: the box may have the same size as last time while a
    // sibling it wraps around has moved.
    text->setNeedsTextLayout();
    const GFSize used = text->layoutTextInSize(box->size(), grow);
    if (!grow) return box;
    // Only the height changes: a box 30 wide with three lines of 9 becomes 30 by 27.
    return RVDLayoutGeometry::makeWithSize_transform({box->size().width, used.height}, box->transform());
}

void RVWPShapeLayout::obRegister(OBRegistry& r) {
    r.def<RVWPShapeLayout, RVDShapeLayout>("RVWPShapeLayout")
        .factory([] { return Ref<OBObject>(adopt(new RVWPShapeLayout())); })
        .exposed("containedLayout", &RVWPShapeLayout::containedLayout)
        .dispatched("updateChildrenFromInfo", &RVWPShapeLayout::impl_updateChildrenFromInfo)
        .dispatched("computeLayoutGeometry", &RVWPShapeLayout::impl_computeLayoutGeometry)
        .dispatched("wrapsAroundSiblings", &RVWPShapeLayout::impl_wrapsAroundSiblings);
}
