/*
 * Works out the stage's frame and children from the mode its delegate reports. The mode is not
 * stored here: isExpanded asks the delegate on each call, and the geometry and the child list both
 * branch on the answer. A host that changes mode must therefore have the layout invalidated, which
 * setDelegate does even when it is handed the same object again.
 */
#include "app/textbook/widgets/scene/HXWSceneLayout.h"

#include "app/textbook/widgets/HXWWidgetLayoutDelegate.h"
#include "app/textbook/widgets/scene/HXWSceneInfo.h"

#include "platform/core/OBURL.h"
#include "platform/frameworks/rvutility/RVUColor.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVDImageInfo.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"

OB_REGISTERS(HXWSceneLayout);

Ref<HXWSceneLayout> HXWSceneLayout::makeWithInfo(RVDInfo* info) {
    Ref<HXWSceneLayout> layout = adopt(new HXWSceneLayout());
    layout->initWithInfo(info);
    return layout;
}

HXWSceneInfo* HXWSceneLayout::sceneInfo() const { return dynamic_cast<HXWSceneInfo*>(info()); }

// No delegate means not expanded. The const_cast is there because the delegate's question takes a
// non-const object.
bool HXWSceneLayout::isExpanded() const {
    OBObject* d = delegate();
    return d && HXWWidgetLayoutDelegate::modeOf(d, const_cast<HXWSceneLayout*>(this)) == HXWWidgetLayoutDelegate::HXWWidgetLayoutModeExpanded;
}

bool HXWSceneLayout::isCompactFlowPresentation() const {
    return HXWWidgetLayoutDelegate::isCompactFlowOf(delegate(), const_cast<HXWSceneLayout*>(this));
}

bool HXWSceneLayout::isReflowablePresentation() const {
    return HXWWidgetLayoutDelegate::isReflowablePresentationOf(delegate(), const_cast<HXWSceneLayout*>(this));
}

// The frame and the child list both depend on the delegate, so both are invalidated. The reference
// is weak: the host has to be kept alive elsewhere, and once it is gone isExpanded answers false.
void HXWSceneLayout::setDelegate(OBObject* delegate) {
    _delegate = Weak<OBObject>(delegate);
    invalidate();
    invalidateChildren();
}

Ref<RVDLayoutGeometry> HXWSceneLayout::layoutGeometryFromProvider() {
    if (isExpanded()) return RVDLayoutGeometry::makeWithFrame(HXWWidgetLayoutDelegate::boundsOf(delegate()));
    // Sent to RVDLayout's own version, because this class answers computeLayoutGeometry with this
    // very method and an ordinary send would recurse without end.
    return obSendSuper<Ref<RVDLayoutGeometry>>(this, obClassOf<RVDLayout>(), OB_SEL("computeLayoutGeometry"));
}

std::vector<Ref<RVDInfo>> HXWSceneLayout::impl_childInfosForLayout() {
    HXWSceneInfo* info = sceneInfo();
    RVDImageInfo* poster = info ? info->placeholderImage() : nullptr;
    if (!poster || isExpanded()) return {};
    return {Ref<RVDInfo>(poster)};
}

void HXWSceneLayout::obRegister(OBRegistry& r) {
    using C = HXWSceneLayout;
    r.def<C, RVDLayout>("HXWSceneLayout")
        .factory([] { return Ref<OBObject>(adopt(new C())); })
        .adopts("HXWWidgetLayout")
        .dispatched("childInfosForLayout", &C::impl_childInfosForLayout)
        .dispatched("computeLayoutGeometry", &C::impl_computeLayoutGeometry)
        .exposed("isExpanded", &C::isExpanded)
        .exposed("isCompactFlowPresentation", &C::isCompactFlowPresentation)
        .exposed("isReflowablePresentation", &C::isReflowablePresentation)
        .exposed("delegate", &C::delegate)
        .exposed("setDelegate:", &C::setDelegate)
        .exposed("layoutGeometryFromProvider", &C::layoutGeometryFromProvider)
        .exposed("dependentLayouts", &C::dependentLayouts);
}
