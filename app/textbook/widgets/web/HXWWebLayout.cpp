/*
 * Works out where a web widget's stage, its page and its start button lie. The delegate's mode
 * picks the stage, and both page frames are derived from that stage and the info's natural size,
 * so a change of mode moves them all. These frames are computed at each call. The layout's own
 * geometry and its child list are kept by the base layout, so whatever changes the mode, the
 * delegate or the button has to invalidate them.
 */
#include "app/textbook/widgets/web/HXWWebLayout.h"

#include "app/textbook/widgets/HXWWidgetAdornmentInfo.h"
#include "app/textbook/widgets/HXWWidgetLayoutDelegate.h"
#include "app/textbook/widgets/canvas/HXWButtonControlLayout.h"
#include "app/textbook/widgets/web/HXWWebInfo.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/layout/RVDGeometryFunctions.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"

#include <algorithm>

OB_REGISTERS(HXWWebLayout);

namespace {
// The size is kept as it is, so a size larger than the rectangle hangs over on both sides: 1024 by
// 768 over 800 by 600 at the origin starts at -112, -84. Nothing is rounded here.
GFRect centredOn(GFSize size, GFRect over) {
    return {{GFRectGetMidX(over) - size.width / 2, GFRectGetMidY(over) - size.height / 2}, size};
}
}  // namespace

Ref<HXWWebLayout> HXWWebLayout::makeWithInfo(RVDInfo* info) {
    Ref<HXWWebLayout> layout = adopt(new HXWWebLayout());
    layout->initWithInfo(info);
    return layout;
}

HXWWebLayout::~HXWWebLayout() = default;

HXWWebInfo* HXWWebLayout::webInfo() const { return dynamic_cast<HXWWebInfo*>(info()); }

// Asked anew at each call, so the answer can change without this layout hearing of it; whoever
// changes the mode has to invalidate the layout. The const is cast away because the delegate is
// handed the layout itself.
int64_t HXWWebLayout::mode() const { return HXWWidgetLayoutDelegate::modeOf(delegate(), const_cast<HXWWebLayout*>(this)); }

bool HXWWebLayout::isExpanded() const { return delegate() && mode() == HXWWidgetLayoutDelegate::HXWWidgetLayoutModeExpanded; }

bool HXWWebLayout::isCompactFlowPresentation() const {
    return HXWWidgetLayoutDelegate::isCompactFlowOf(delegate(), const_cast<HXWWebLayout*>(this));
}

bool HXWWebLayout::isReflowablePresentation() const {
    return HXWWidgetLayoutDelegate::isReflowablePresentationOf(delegate(), const_cast<HXWWebLayout*>(this));
}

// The delegate is held weakly, so its owner must keep it alive. Its mode decides both the geometry
// and the child list, which is why both are invalidated.
void HXWWebLayout::setDelegate(OBObject* delegate) {
    _delegate = Weak<OBObject>(delegate);
    invalidate();
    invalidateChildren();
}

// The superclass goes first; then geometry and children are marked stale, so that they are worked
// out again under the new controller.
void HXWWebLayout::impl_wasAddedToLayoutController(RVDLayoutController* controller) {
    obSendSuper<void>(this, obClassOf<HXWContainerLayout>(), OB_SEL("wasAddedToLayoutController:"), controller);
    invalidate();
    invalidateChildren();
}

// Zero until the layout has a geometry, so in modes 1, 2 and 3 the stage has no size before the
// first validation.
GFSize HXWWebLayout::ownSize() const { return geometry() ? geometry()->size() : GFSize{0, 0}; }

// Scales the book's stage, not the page: a stage of 1024 by 768 within 500 by 500 gives 500 by
// 375. Without a stage it starts from a zero size.
GFSize HXWWebLayout::p_idealForMaxSize(GFSize maxSize) {
    const HXWWebInfo* web = webInfo();
    const GFSize stage = web && web->stageGeometry() ? web->stageGeometry()->boundsBeforeRotation().size : GFSize{0, 0};
    return RVDRoundedSize(RVDScaleSizeWithinSize(stage, maxSize));
}

GFRect HXWWebLayout::stageFrame() {
    const HXWWebInfo* web = webInfo();
    switch (mode()) {
        case 1:
        case 2: return {{0, 0}, ownSize()};
        case 0: return web && web->stageGeometry() ? web->stageGeometry()->boundsBeforeRotation() : GFRectNull;
        // For a widget of 500 by 500 and a stage of 1024 by 768 this gives 500 by 375, placed at y
        // = (500 - 375) / 2 = 62.5.
        case 3: {
            const GFSize own = ownSize();
            return RVDCenterRectOverRect({{0, 0}, p_idealForMaxSize(own)}, {{0, 0}, own});
        }
        default: return GFRectNull;
    }
}

GFSize HXWWebLayout::webSizeInStageSize(GFSize stage) {
    // Not a pointer to const: the first request for the natural size reads the bundle and caches
    // the result in the info.
    HXWWebInfo* web = webInfo();
    return RVDShrinkSizeToFitInSize(web ? web->idealWebSize() : GFSize{0, 0}, stage);
}

// A natural size of 1200 by 600 on a 600 by 600 stage at 20, 40 shrinks to 600 by 300 and lands at
// 20, 190.
GFRect HXWWebLayout::webFrame() {
    const GFRect stage = stageFrame();
    return centredOn(webSizeInStageSize(stage.size), stage);
}

GFRect HXWWebLayout::idealWebFrame() {
    HXWWebInfo* web = webInfo();
    return centredOn(web ? web->idealWebSize() : GFSize{0, 0}, stageFrame());
}

// Gives up the button's layout for good, unlike expansion, which just leaves it out of the
// children; setPlayButtonLayout is the way to put one back.
void HXWWebLayout::hidePlayButton() {
    _playButtonLayout = nullptr;
    invalidateChildren();
}

Ref<RVDLayoutGeometry> HXWWebLayout::layoutGeometryFromProvider() {
    if (mode() == HXWWidgetLayoutDelegate::HXWWidgetLayoutModeExpanded)
        return RVDLayoutGeometry::makeWithFrame(HXWWidgetLayoutDelegate::boundsOf(delegate()));
    // This is the body of computeLayoutGeometry, so the superclass's version must be named here:
    // an ordinary send would come straight back and never end.
    return obSendSuper<Ref<RVDLayoutGeometry>>(this, obClassOf<HXWContainerLayout>(), OB_SEL("computeLayoutGeometry"));
}

std::vector<Ref<RVDLayout>> HXWWebLayout::dependentLayouts() const {
    std::vector<Ref<RVDLayout>> out;
    for (const Ref<RVDAbstractLayout>& child : children())
        if (auto* layout = dynamic_cast<RVDLayout*>(child.get())) out.emplace_back(layout);
    // The button can exist without being a child, as it does for an autoplaying or expanded
    // widget, and it still depends on this layout. The search keeps it from being listed twice
    // when it is a child.
    if (_playButtonLayout && std::find(out.begin(), out.end(), Ref<RVDLayout>(_playButtonLayout)) == out.end())
        out.emplace_back(_playButtonLayout);
    return out;
}

std::vector<Ref<OBObject>> HXWWebLayout::impl_childrenForLayout() {
    HXWWebInfo* web = webInfo();
    std::vector<Ref<OBObject>> children = web ? web->childInfos() : std::vector<Ref<OBObject>>{};
    HXWWidgetAdornmentInfo* adornment = web ? web->adornmentInfo() : nullptr;
    // Adornments are mixed in just for the page mode.
    if (mode() == HXWWidgetLayoutDelegate::HXWWidgetLayoutModePage && adornment) children = adornment->interleavedInfosWithInfos(children);
    // Added last, after the drawables and adornments. While expanded the button is left out but
    // kept, so it returns with the next child list on the page.
    if (!isExpanded() && _playButtonLayout && !(web && web->autoplayEnabled())) children.emplace_back(_playButtonLayout);
    return children;
}

Ref<RVDLayoutGeometry> HXWWebLayout::layoutGeometryForLayout(RVDLayout* child) {
    // The check for null matters once hidePlayButton has run: the member is then null, and a null
    // child would otherwise match it and be given the stage.
    if (child && child == _playButtonLayout.get()) return RVDLayoutGeometry::makeWithFrame(stageFrame());
    return nullptr;
}

void HXWWebLayout::obRegister(OBRegistry& r) {
    using C = HXWWebLayout;
    // Senders find these methods by string, as the layout test does with childrenForLayout, so a
    // changed selector breaks them without a compile error.
    r.def<C, HXWContainerLayout>("HXWWebLayout")
        .factory([] { return Ref<OBObject>(adopt(new HXWWebLayout())); })
        .adopts("HXWWidgetStackLayout")
        .adopts("HXWWidgetLayout")
        .adopts("RVDLayoutGeometryProvider")
        .dispatched("computeLayoutGeometry", &C::impl_computeLayoutGeometry)
        .dispatched("childrenForLayout", &C::impl_childrenForLayout)
        .dispatched("dependentsRelyOnSize", &C::impl_dependentsRelyOnSize)
        .dispatched("wasAddedToLayoutController:", &C::impl_wasAddedToLayoutController)
        .exposed("delegate", &C::delegate)
        .exposed("setDelegate:", &C::setDelegate)
        .exposed("playButtonLayout", &C::playButtonLayout)
        .exposed("setPlayButtonLayout:", &C::setPlayButtonLayout)
        .exposed("isExpanded", &C::isExpanded)
        .exposed("isCompactFlowPresentation", &C::isCompactFlowPresentation)
        .exposed("isReflowablePresentation", &C::isReflowablePresentation)
        .exposed("stageFrame", &C::stageFrame)
        .exposed("stageFrameInRoot", &C::stageFrameInRoot)
        .exposed("webSizeInStageSize:", &C::webSizeInStageSize)
        .exposed("webFrame", &C::webFrame)
        .exposed("webFrameInRoot", &C::webFrameInRoot)
        .exposed("idealWebFrame", &C::idealWebFrame)
        .exposed("idealWebFrameInRoot", &C::idealWebFrameInRoot)
        .exposed("hidePlayButton", &C::hidePlayButton)
        .exposed("p_idealForMaxSize:", &C::p_idealForMaxSize)
        .exposed("widgetStack:idealHeightForMaxSize:", &C::widgetStack_idealHeightForMaxSize)
        .exposed("layoutGeometryFromProvider", &C::layoutGeometryFromProvider)
        .exposed("dependentLayouts", &C::dependentLayouts)
        .exposed("layoutGeometryForLayout:", &C::layoutGeometryForLayout);
}
