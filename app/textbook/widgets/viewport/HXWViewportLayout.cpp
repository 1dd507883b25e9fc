#include "app/textbook/widgets/viewport/HXWViewportLayout.h"

#include "app/textbook/widgets/HXWWidgetLayoutDelegate.h"
#include "app/textbook/widgets/canvas/HXWScrollableCanvasControlLayout.h"
#include "app/textbook/widgets/viewport/HXWViewportInfo.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVDShapeInfo.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"

OB_REGISTERS(HXWViewportLayout);

Ref<HXWViewportLayout> HXWViewportLayout::makeWithInfo(RVDInfo* info) {
    Ref<HXWViewportLayout> layout = adopt(new HXWViewportLayout());
    layout->initWithInfo(info);
    return layout;
}

HXWViewportLayout::~HXWViewportLayout() = default;

HXWViewportInfo* HXWViewportLayout::viewportInfo() const { return dynamic_cast<HXWViewportInfo*>(info()); }

bool HXWViewportLayout::isExpanded() const {
    OBObject* d = delegate();
    return d && HXWWidgetLayoutDelegate::modeOf(d, const_cast<HXWViewportLayout*>(this)) ==
                    HXWWidgetLayoutDelegate::HXWWidgetLayoutModeExpanded;
}

bool HXWViewportLayout::isCompactFlowPresentation() const {
    return HXWWidgetLayoutDelegate::isCompactFlowOf(delegate(), const_cast<HXWViewportLayout*>(this));
}

bool HXWViewportLayout::isReflowablePresentation() const {
    return HXWWidgetLayoutDelegate::isReflowablePresentationOf(delegate(), const_cast<HXWViewportLayout*>(this));
}

void HXWViewportLayout::setDelegate(OBObject* delegate) {
    _delegate = Weak<OBObject>(delegate);
    invalidateFrameAndChildren();
}

void HXWViewportLayout::impl_wasAddedToLayoutController(RVDLayoutController* controller) {
    obSendSuper<void>(this, obClassOf<RVDLayout>(), OB_SEL("wasAddedToLayoutController:"), controller);
    invalidateFrameAndChildren();
}

void HXWViewportLayout::invalidateFrameAndChildren() {
    invalidate();
    invalidateChildren();
}

Ref<RVDLayoutGeometry> HXWViewportLayout::layoutGeometryFromProvider() {
    if (isExpanded()) return RVDLayoutGeometry::makeWithFrame(HXWWidgetLayoutDelegate::boundsOf(delegate()));
    return obSendSuper<Ref<RVDLayoutGeometry>>(this, obClassOf<RVDLayout>(), OB_SEL("computeLayoutGeometry"));
}

// The control first, then (on the page only) the background shape: the one the controller already lays out
// for the shape, else one of the shape's own layout class.
void HXWViewportLayout::impl_updateChildrenFromInfo() {
    obSendSuper<void>(this, obClassOf<RVDLayout>(), OB_SEL("updateChildrenFromInfo"));
    if (!_scrollableCanvasControlLayout)
        _scrollableCanvasControlLayout = HXWScrollableCanvasControlLayout::makeWithTag_index(OBNotFound, OBNotFound);
    std::vector<Ref<RVDAbstractLayout>> next{_scrollableCanvasControlLayout};
    const HXWViewportInfo* viewport = viewportInfo();
    RVDShapeInfo* shape = viewport ? viewport->backgroundShape() : nullptr;
    _backgroundShapeLayout = !isExpanded() && shape ? Ref<RVDLayout>(shapeLayoutFor(shape)) : nullptr;
    if (_backgroundShapeLayout) next.emplace_back(_backgroundShapeLayout);
    if (next != children()) setChildren(std::move(next));
}

RVDLayout* HXWViewportLayout::shapeLayoutFor(RVDInfo* shape) {
    if (_backgroundShapeLayout && _backgroundShapeLayout->info() == shape) return _backgroundShapeLayout.get();
    if (RVDLayoutController* controller = layoutController())
        if (RVDLayout* existing = controller->layoutForInfo(shape)) return existing;
    _backgroundShapeLayout = RVDLayout::newLayoutForInfo(shape);
    return _backgroundShapeLayout.get();
}

std::vector<Ref<OBObject>> HXWViewportLayout::dependentLayouts() const { return {children().begin(), children().end()}; }

Ref<RVDLayoutGeometry> HXWViewportLayout::layoutGeometryForLayout(RVDLayout* layout) {
    const bool own = layout && (layout == static_cast<RVDLayout*>(_scrollableCanvasControlLayout.get()) ||
                                layout == _backgroundShapeLayout.get());
    if (!own) return nullptr;
    const GFSize size = geometry() ? geometry()->size() : GFSizeZero;
    return RVDLayoutGeometry::makeWithFrame({{0, 0}, size});
}

void HXWViewportLayout::obRegister(OBRegistry& r) {
    using C = HXWViewportLayout;
    r.def<C, RVDLayout>("HXWViewportLayout")
        .factory([] { return Ref<OBObject>(adopt(new HXWViewportLayout())); })
        .adopts("RVDLayoutGeometryProvider")
        .adopts("HXWWidgetLayout")
        .dispatched("computeLayoutGeometry", &C::impl_computeLayoutGeometry)
        .dispatched("updateChildrenFromInfo", &C::impl_updateChildrenFromInfo)
        .dispatched("wasAddedToLayoutController:", &C::impl_wasAddedToLayoutController)
        .dispatched("dependentsRelyOnSize", &C::impl_dependentsRelyOnSize)
        .exposed("delegate", &C::delegate)
        .exposed("setDelegate:", &C::setDelegate)
        .exposed("isExpanded", &C::isExpanded)
        .exposed("isCompactFlowPresentation", &C::isCompactFlowPresentation)
        .exposed("isReflowablePresentation", &C::isReflowablePresentation)
        .exposed("layoutGeometryFromProvider", &C::layoutGeometryFromProvider)
        .exposed("dependentLayouts", &C::dependentLayouts)
        .exposed("layoutGeometryForLayout:", &C::layoutGeometryForLayout)
        .exposed("scrollableCanvasControlLayout", &C::scrollableCanvasControlLayout);
}
