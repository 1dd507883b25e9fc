/*
 * Lays out a gutter item, with a special arrangement for compact flow: a centred box whose left
 * third holds the stage and background and whose right two thirds hold the title text. The
 * delegate decides which presentation applies and supplies the bounds. This layout first computes
 * its own box, then answers for each child's geometry from that box, so children depend on it.
 * Outside compact flow its own geometry and child list come from the superclass, and the geometry
 * answers for children are null or unchanged.
 */
#include "app/textbook/widgets/HXWGutterLayout.h"

#include "app/textbook/widgets/HXWGutterInfo.h"
#include "app/textbook/widgets/HXWLayoutGeometryFitting.h"
#include "app/textbook/widgets/HXWWidgetLayoutDelegate.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/infos/RVWPShapeInfo.h"
#include "platform/frameworks/rvreading/layout/RVDGeometryFunctions.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"
#include "platform/frameworks/rvreading/layout/RVWPLayout.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(HXWGutterLayout);

namespace {
GFFloat finiteOrZero(GFFloat v) { return std::isfinite(v) ? v : 0; }

// The class is looked up by name at run time; if none is registered under it, no layout counts as
// an image.
bool isImageLayout(const RVDLayout* layout) {
    const OBClass* image = obClassNamed("HXImageLayout");
    return image && layout && obIsKindOfClass(layout, image);
}
}  // namespace

// Creation takes two steps: the bare object is owned first, then given its info. The registered
// factory does the first step alone.
Ref<HXWGutterLayout> HXWGutterLayout::makeWithInfo(RVDInfo* info) {
    Ref<HXWGutterLayout> layout = adopt(new HXWGutterLayout());
    layout->initWithInfo(info);
    return layout;
}

HXWGutterLayout::~HXWGutterLayout() = default;

HXWGutterInfo* HXWGutterLayout::gutterInfo() const { return dynamic_cast<HXWGutterInfo*>(info()); }

// The mode is asked of the delegate at each call and not cached here. The const_cast is there
// because the delegate helpers take a non-const layout.
bool HXWGutterLayout::isExpanded() const {
    return HXWWidgetLayoutDelegate::modeOf(delegate(), const_cast<HXWGutterLayout*>(this)) ==
           HXWWidgetLayoutDelegate::HXWWidgetLayoutModeExpanded;
}

bool HXWGutterLayout::isCompactFlowPresentation() const {
    return HXWWidgetLayoutDelegate::isCompactFlowOf(delegate(), const_cast<HXWGutterLayout*>(this));
}

bool HXWGutterLayout::isReflowablePresentation() const {
    return HXWWidgetLayoutDelegate::isReflowablePresentationOf(delegate(), const_cast<HXWGutterLayout*>(this));
}

// The delegate is held weakly, so setting it does not keep it alive. Presentation and bounds both
// come from it, which makes the current box and the children's places stale.
void HXWGutterLayout::setDelegate(OBObject* delegate) {
    _delegate = Weak<OBObject>(delegate);
    p_invalidateExternal();
}

void HXWGutterLayout::impl_wasAddedToLayoutController(RVDLayoutController* controller) {
    obSendSuper<void>(this, obClassOf<HXWContainerLayout>(), OB_SEL("wasAddedToLayoutController:"), controller);
    p_invalidateExternal();
}

// The children are invalidated too, because in compact flow their geometry is derived from this
// box and would otherwise keep the old thirds.
void HXWGutterLayout::p_invalidateExternal() {
    invalidate();
    invalidateChildren();
}

// Turns the null rectangle into the zero one, so that callers can use its size in arithmetic: a
// missing stage then counts as 0 by 0.
GFRect HXWGutterLayout::stageFrame() const {
    const HXWGutterInfo* gutter = gutterInfo();
    const GFRect frame = gutter ? gutter->stageFrame() : GFRectNull;
    return GFRectIsNull(frame) ? GFRectZero : frame;
}

Ref<RVDLayoutGeometry> HXWGutterLayout::impl_computeLayoutGeometry() { return layoutGeometryFromProvider(); }

Ref<RVDLayoutGeometry> HXWGutterLayout::layoutGeometryFromProvider() {
    // The super send matters: computeLayoutGeometry on this class leads straight back to this
    // method, so an ordinary send would recurse without end.
    if (!isCompactFlowPresentation())
        return obSendSuper<Ref<RVDLayoutGeometry>>(this, obClassOf<HXWContainerLayout>(), OB_SEL("computeLayoutGeometry"));
    // An infinite bounds width would otherwise carry through to the centred x below; it counts as
    // 0 instead.
    const GFFloat boundsWidth = std::max<GFFloat>(0, finiteOrZero(HXWWidgetLayoutDelegate::boundsOf(delegate()).size.width));
    // Bounds narrower than kMaxCompactWidth leave half of kCompactSideRoom free on either side.
    // Wider bounds stop the box from growing, and the extra width is split evenly by the centring.
    // Bounds smaller than the side room give width 0, not a negative one.
    const GFFloat width = std::max<GFFloat>(0, std::min(boundsWidth, kMaxCompactWidth) - kCompactSideRoom);
    const GFFloat height = std::max(finiteOrZero(stageFrame().size.height) + kStageRoom, kMinCompactHeight);
    return RVDLayoutGeometry::makeWithFrame({{(boundsWidth - width) / 2, 0}, {width, height}});
}

// In compact flow the title shape is swapped for a text layout over the shape's own storage, so
// the title can be laid out in the right two thirds instead of in its shape. Without a title shape
// or storage the superclass's list is returned as it is.
std::vector<Ref<OBObject>> HXWGutterLayout::impl_childrenForLayout() {
    std::vector<Ref<OBObject>> children =
        obSendSuper<std::vector<Ref<OBObject>>>(this, obClassOf<HXWContainerLayout>(), OB_SEL("childrenForLayout"));
    HXWGutterInfo* gutter = gutterInfo();
    auto* title = gutter ? dynamic_cast<RVWPShapeInfo*>(gutter->titleShape()) : nullptr;
    RVWPStorage* storage = title ? title->containedStorage() : nullptr;
    if (!isCompactFlowPresentation() || !storage) return children;
    std::erase_if(children, [&](const Ref<OBObject>& child) { return child.get() == title; });
    // Must precede the check below: a changed storage drops the cached layout, which is then
    // rebuilt. With the same storage the layout is kept, and layoutGeometryForLayout recognises
    // the title by that very object.
    setCompactStorage(storage);
    if (!_compactTitleLayout) _compactTitleLayout = RVWPLayout::makeWithInfo_storage(title, storage);
    children.push_back(_compactTitleLayout);
    return children;
}

void HXWGutterLayout::setCompactStorage(RVWPStorage* storage) {
    // Setting the same storage again must not discard the title layout, since
    // impl_childrenForLayout comes through here each time it builds the compact list.
    if (storage == _compactStorage.get()) return;
    _compactStorage = Ref<RVWPStorage>(storage);
    _compactTitleLayout = nullptr;
}

std::vector<Ref<RVDLayout>> HXWGutterLayout::dependentLayouts() const {
    std::vector<Ref<RVDLayout>> out;
    for (const Ref<RVDAbstractLayout>& child : children())
        if (auto* layout = dynamic_cast<RVDLayout*>(child.get())) out.emplace_back(layout);
    return out;
}

// In compact flow every child is placed in this layout's box: it is validated after the box.
std::vector<Ref<RVDLayout>> HXWGutterLayout::impl_additionalDependenciesForChildLayout(RVDLayout* child) {
    std::vector<Ref<RVDLayout>> out = obSendSuper<std::vector<Ref<RVDLayout>>>(
        this, obClassOf<HXWContainerLayout>(), OB_SEL("additionalDependenciesForChildLayout:"), child);
    // Added to whatever the superclass names, and in all presentations, not just compact flow.
    out.emplace_back(this);
    return out;
}

// Both areas are in this layout's own coordinates, starting at 0,0 whatever the frame's origin. A
// 300 by 120 box gives a left part 100 wide and a right part from x = 100 that is 200 wide, so
// they meet without a gap. Before there is a geometry both are empty.
GFRect HXWGutterLayout::p_leftThirdBounds() const {
    const GFSize size = geometry() ? geometry()->frame().size : GFSize{0, 0};
    return {{0, 0}, {size.width / 3, size.height}};
}

GFRect HXWGutterLayout::p_rightTwoThirdBounds() const {
    const GFSize size = geometry() ? geometry()->frame().size : GFSize{0, 0};
    return {{size.width / 3, 0}, {size.width * 2 / 3, size.height}};
}

// Without a background the stage itself is fitted, so a bare thumbnail still fits its third.
GFFloat HXWGutterLayout::p_scaleToFitStage() const {
    const HXWGutterInfo* gutter = gutterInfo();
    const RVDInfo* background = gutter ? gutter->backgroundShape() : nullptr;
    // With a background, its size sets the scale for the stage as well, so the stage shrinks or
    // grows in proportion to the background it sits on.
    const GFSize size = background && background->geometry() ? background->geometry()->size() : stageFrame().size;
    return hxwScaleToFitSizeInSize(size, p_leftThirdBounds().size);
}

RVDLayout* HXWGutterLayout::childLayoutForInfo(const RVDInfo* info) const {
    // Without this check a null info would match the first child that has no info.
    if (!info) return nullptr;
    for (const Ref<RVDAbstractLayout>& child : children())
        if (auto* layout = dynamic_cast<RVDLayout*>(child.get()); layout && layout->info() == info) return layout;
    return nullptr;
}

// Returns the geometry a child should take in compact flow, or null when this layout has no say
// over it: outside compact flow, for a child that is none of the three parts, and for an image
// stage.
Ref<RVDLayoutGeometry> HXWGutterLayout::layoutGeometryForLayout(RVDLayout* child) {
    HXWGutterInfo* gutter = gutterInfo();
    if (!child || !gutter || !isCompactFlowPresentation()) return nullptr;
    if (auto* text = dynamic_cast<RVWPLayout*>(child); text && text == _compactTitleLayout.get()) {
        // The box may have a new width, so the text has to be broken into lines again for the
        // frame returned next.
        text->setNeedsTextLayout();
        return RVDLayoutGeometry::makeWithFrame(GFRectInset(p_rightTwoThirdBounds(), kTitleInset, kTitleInset));
    }
    if (child->info() == gutter->stageInfo()) {
        // An image stage is placed through adjustImageGeometry instead, with the same bounds and
        // scale as used below for other stages.
        if (isImageLayout(child)) return nullptr;
        Ref<RVDLayoutGeometry> stage = RVDLayoutGeometry::makeWithFrame(stageFrame());
        return hxwFitLayoutGeometryInFrame(stage.get(), p_leftThirdBounds(), p_scaleToFitStage());
    }
    if (child->info() == gutter->backgroundShape()) {
        const RVDInfoGeometry* g = gutter->backgroundShape()->geometry();
        return RVDLayoutGeometry::makeWithFrame(RVDFitOrFillSizeInRect(g ? g->size() : GFSize{0, 0}, p_leftThirdBounds(), false));
    }
    return nullptr;
}

// Fits the image's own geometry, not the stage frame, into the left third. Images other than the
// stage, and images outside compact flow, come back unchanged; the second geometry plays no part.
Ref<RVDLayoutGeometry> HXWGutterLayout::adjustImageGeometry_withLayoutGeometry_forLayout(RVDLayoutGeometry* image,
                                                                                        RVDLayoutGeometry*,
                                                                                        RVDLayout* child) {
    HXWGutterInfo* gutter = gutterInfo();
    if (!image || !child || !gutter || !isCompactFlowPresentation() || child->info() != gutter->stageInfo())
        return Ref<RVDLayoutGeometry>(image);
    return hxwFitLayoutGeometryInFrame(image, p_leftThirdBounds(), p_scaleToFitStage());
}

void HXWGutterLayout::obRegister(OBRegistry& r) {
    using C = HXWGutterLayout;
    // The selector strings are what message senders look up, including the super sends above, so a
    // name changed here must change there too. The compiler does not check that they match.
    r.def<C, HXWContainerLayout>("HXWGutterLayout")
        .factory([] { return Ref<OBObject>(adopt(new HXWGutterLayout())); })
        .adopts("RVDLayoutGeometryProvider")
        .adopts("HXWWidgetLayout")
        .adopts("RVDWrappableParent")
        .adopts("RVWPLayoutParent")
        .dispatched("computeLayoutGeometry", &C::impl_computeLayoutGeometry)
        .dispatched("childrenForLayout", &C::impl_childrenForLayout)
        .dispatched("dependentsRelyOnSize", &C::impl_dependentsRelyOnSize)
        .dispatched("additionalDependenciesForChildLayout:", &C::impl_additionalDependenciesForChildLayout)
        .dispatched("wasAddedToLayoutController:", &C::impl_wasAddedToLayoutController)
        .exposed("layoutGeometryFromProvider", &C::layoutGeometryFromProvider)
        .exposed("dependentLayouts", &C::dependentLayouts)
        .exposed("p_leftThirdBounds", &C::p_leftThirdBounds)
        .exposed("p_rightTwoThirdBounds", &C::p_rightTwoThirdBounds)
        .exposed("p_scaleToFitStage", &C::p_scaleToFitStage)
        .exposed("layoutGeometryForLayout:", &C::layoutGeometryForLayout)
        .exposed("adjustLayoutGeometry:forLayout:", &C::adjustLayoutGeometry_forLayout)
        .exposed("adjustImageGeometry:withLayoutGeometry:forLayout:", &C::adjustImageGeometry_withLayoutGeometry_forLayout)
        .exposed("descendentWrappables", &C::descendentWrappablesOfLayout)
        .exposed("wrapContainerMode", &C::gutterWrapContainerMode)
        .exposed("isExpanded", &C::isExpanded)
        .exposed("isCompactFlowPresentation", &C::isCompactFlowPresentation)
        .exposed("isReflowablePresentation", &C::isReflowablePresentation)
        .exposed("delegate", &C::delegate)
        .exposed("setDelegate:", &C::setDelegate)
        .exposed("compactStorage", &C::compactStorage)
        .exposed("setCompactStorage:", &C::setCompactStorage)
        // The title text's parent answers: no autosizing, centred vertically, nothing depends on it.
        .method<int64_t(OBObject*, OBObject*)>("autosizeFlagsForTextLayout:", [](OBObject*, OBObject*) -> int64_t { return 0; })
        .method<int64_t(OBObject*, OBObject*)>("verticalAlignmentForTextLayout:", [](OBObject*, OBObject*) -> int64_t { return 1; })
        .method<void(OBObject*, OBObject*)>("invalidateForAutosizingTextLayout:", [](OBObject*, OBObject*) {})
        .method<GFRect(OBObject*, OBObject*)>("nonAutosizedFrameForTextLayout:", [](OBObject*, OBObject*) { return GFRectZero; })
        .method<GFRect(OBObject*, OBObject*, GFSize)>("autosizedFrameForTextLayout:textSize:",
                                                      [](OBObject*, OBObject*, GFSize) { return GFRectZero; })
        .method<OBObject*(OBObject*, OBObject*)>("dependentsOfTextLayout:", [](OBObject*, OBObject*) -> OBObject* { return nullptr; })
        .method<OBClass*(OBObject*, OBObject*)>("repClassForTextLayout:", [](OBObject*, OBObject*) -> OBClass* { return nullptr; });
}
