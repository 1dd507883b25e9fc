/*
 * Lays a widget out in one of several modes, which it asks of its delegate each time instead of
 * storing. The mode decides which drawable is on stage, whether the adornment's pieces are
 * children too, and where the geometry comes from: the delegate's bounds when expanded, the
 * superclass otherwise. The layout is also the geometry provider for its children, fitting the
 * stage into the inset bounds when expanded and centring it when inline. Because so much depends
 * on the delegate, a new delegate or controller invalidates both the layout and its children.
 */
#include "app/textbook/widgets/drawables/HXWDrawablesWidgetLayout.h"

#include "app/textbook/widgets/HXWLayoutGeometryFitting.h"
#include "app/textbook/widgets/HXWWidgetAdornmentInfo.h"
#include "app/textbook/widgets/HXWWidgetLayoutDelegate.h"
#include "app/textbook/widgets/drawables/HXWDrawablesWidgetInfo.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/infos/RVDMovieInfo.h"
#include "platform/frameworks/rvreading/layout/RVDGeometryFunctions.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(HXWDrawablesWidgetLayout);

namespace {
// Turns infinity and NaN into 0, so that the size arithmetic below doesn't spread them into
// frames.
GFFloat finiteOrZero(GFFloat v) { return std::isfinite(v) ? v : 0; }
}  // namespace

// Creation has two steps: the registered factory makes a layout without an info, and here
// initWithInfo follows at once.
Ref<HXWDrawablesWidgetLayout> HXWDrawablesWidgetLayout::makeWithInfo(RVDInfo* info) {
    Ref<HXWDrawablesWidgetLayout> layout = adopt(new HXWDrawablesWidgetLayout());
    layout->initWithInfo(info);
    return layout;
}

HXWDrawablesWidgetLayout::~HXWDrawablesWidgetLayout() = default;

// Null when the info is missing or of another class; the callers check for that.
HXWDrawablesWidgetInfo* HXWDrawablesWidgetLayout::widgetInfo() const { return dynamic_cast<HXWDrawablesWidgetInfo*>(info()); }

// Nothing is cached, so the answer follows the delegate at once. The cast is there because the
// query takes a non-const layout.
int64_t HXWDrawablesWidgetLayout::mode() const {
    return HXWWidgetLayoutDelegate::modeOf(delegate(), const_cast<HXWDrawablesWidgetLayout*>(this));
}

bool HXWDrawablesWidgetLayout::isExpanded() const { return mode() == HXWWidgetLayoutDelegate::HXWWidgetLayoutModeExpanded; }

bool HXWDrawablesWidgetLayout::isCompactFlowPresentation() const {
    return HXWWidgetLayoutDelegate::isCompactFlowOf(delegate(), const_cast<HXWDrawablesWidgetLayout*>(this));
}

bool HXWDrawablesWidgetLayout::isReflowablePresentation() const {
    return HXWWidgetLayoutDelegate::isReflowablePresentationOf(delegate(), const_cast<HXWDrawablesWidgetLayout*>(this));
}

// The delegate is held weakly and has to be kept alive by its owner. The new one may report
// another mode or other bounds, so what was laid out under the old one is discarded.
void HXWDrawablesWidgetLayout::setDelegate(OBObject* delegate) {
    _delegate = Weak<OBObject>(delegate);
    p_invalidateExternal();
}

void HXWDrawablesWidgetLayout::impl_wasAddedToLayoutController(RVDLayoutController* controller) {
    // The superclass goes first, so the layout has joined the controller by the time it is
    // invalidated.
    obSendSuper<void>(this, obClassOf<HXWContainerLayout>(), OB_SEL("wasAddedToLayoutController:"), controller);
    p_invalidateExternal();
}

// Both calls are needed: a change of mode can alter the layout's own frame and also the list of
// its children.
void HXWDrawablesWidgetLayout::p_invalidateExternal() {
    invalidate();
    invalidateChildren();
}

// The expanded drawable is optional: without one, the expanded widget goes on showing the ordinary
// stage drawable.
RVDInfo* HXWDrawablesWidgetLayout::actualStageDrawable() const {
    const HXWDrawablesWidgetInfo* widget = widgetInfo();
    if (!widget) return nullptr;
    if (isExpanded() && widget->expandedStageDrawable()) return widget->expandedStageDrawable();
    return widget->stageDrawable();
}

// Matches children by the identity of their info. The result is null while the children don't
// include the current stage, for instance when the mode has changed but they haven't been rebuilt.
RVDLayout* HXWDrawablesWidgetLayout::stageLayout() const {
    const RVDInfo* stage = actualStageDrawable();
    if (!stage) return nullptr;
    for (const Ref<RVDAbstractLayout>& child : children())
        if (auto* layout = dynamic_cast<RVDLayout*>(child.get()); layout && layout->info() == stage) return layout;
    return nullptr;
}

// Fits the stage drawable's natural size into the box, keeping its proportions, and rounds to
// whole points: 400 by 300 in a box of 200 by 200 has scale 0.5 and gives 200 by 150.
GFSize HXWDrawablesWidgetLayout::p_idealForMaxSize(GFSize maxSize) {
    const RVDInfo* stage = actualStageDrawable();
    const GFSize size = stage && stage->geometry() ? stage->geometry()->size() : GFSize{0, 0};
    // Each side of the box is at least kMinIdealDimension, so a zero, negative or infinite limit
    // ends up as that minimum.
    const GFSize box{std::max(finiteOrZero(maxSize.width), kMinIdealDimension),
                     std::max(finiteOrZero(maxSize.height), kMinIdealDimension)};
    // A missing or empty drawable has no ideal size. Returning here also keeps a zero side out of
    // the scale.
    if (!(size.width > 0 && size.height > 0)) return {0, 0};
    const GFFloat scale = hxwScaleToFitSizeInSize(size, box);
    return {std::round(size.width * scale), std::round(size.height * scale)};
}

int64_t HXWDrawablesWidgetLayout::widgetStack_maxLinesForWPLayout_withDefault(OBObject*, RVDLayout*, int64_t lines) {
    const HXWDrawablesWidgetInfo* widget = widgetInfo();
    // Looks at the ordinary stage drawable, not the expanded one, so the line limit is the same in
    // each mode. Anything but an audio-only movie keeps the caller's default.
    auto* movie = widget ? dynamic_cast<const RVDMovieInfo*>(widget->stageDrawable()) : nullptr;
    return movie && movie->isAudioOnly() ? kAudioOnlyMaxLines : lines;
}

Ref<RVDLayoutGeometry> HXWDrawablesWidgetLayout::layoutGeometryFromProvider() {
    if (isExpanded()) return RVDLayoutGeometry::makeWithFrame(HXWWidgetLayoutDelegate::boundsOf(delegate()));
    // Sent to the superclass's version, because a plain send of computeLayoutGeometry would arrive
    // at this class's own override.
    return obSendSuper<Ref<RVDLayoutGeometry>>(this, obClassOf<HXWContainerLayout>(), OB_SEL("computeLayoutGeometry"));
}

// Expanded and inline widgets show the drawable alone; on a page it stands among the adornment's pieces.
std::vector<Ref<OBObject>> HXWDrawablesWidgetLayout::impl_childrenForLayout() {
    std::vector<Ref<OBObject>> children;
    // The stage goes in first, since the adornment arranges its pieces around the list it is
    // given. With no stage the list is empty but is still passed on.
    if (RVDInfo* stage = actualStageDrawable()) children.emplace_back(stage);
    const HXWDrawablesWidgetInfo* widget = widgetInfo();
    HXWWidgetAdornmentInfo* adornment = widget ? widget->adornmentInfo() : nullptr;
    if (mode() == HXWWidgetLayoutDelegate::HXWWidgetLayoutModePage && adornment)
        children = adornment->interleavedInfosWithInfos(children);
    return children;
}

// Children are placed in this layout's frame: they are validated after it.
std::vector<Ref<RVDLayout>> HXWDrawablesWidgetLayout::impl_additionalDependenciesForChildLayout(RVDLayout* child) {
    std::vector<Ref<RVDLayout>> out = obSendSuper<std::vector<Ref<RVDLayout>>>(
        this, obClassOf<HXWContainerLayout>(), OB_SEL("additionalDependenciesForChildLayout:"), child);
    // Added to the superclass's dependencies, not put in their place.
    out.emplace_back(this);
    return out;
}

std::vector<Ref<RVDLayout>> HXWDrawablesWidgetLayout::dependentLayouts() const {
    std::vector<Ref<RVDLayout>> out;
    // Children that aren't RVDLayout objects are left out.
    for (const Ref<RVDAbstractLayout>& child : children())
        if (auto* layout = dynamic_cast<RVDLayout*>(child.get())) out.emplace_back(layout);
    return out;
}

GFRect HXWDrawablesWidgetLayout::stageFrame() {
    // A zero rect stands for a frame not yet known. While the stage has no layout or geometry the
    // result stays zero, and the next call looks again.
    if (!GFRectEqualToRect(_stageFrame, GFRectZero)) return _stageFrame;
    if (RVDLayout* stage = stageLayout(); stage && stage->geometry()) _stageFrame = stage->geometry()->frame();
    return _stageFrame;
}

// Null both when the stage has no layout among the children and when that layout has no geometry
// yet.
Ref<RVDLayoutGeometry> HXWDrawablesWidgetLayout::p_layoutGeometryForStageDrawable() const {
    RVDLayout* stage = stageLayout();
    return stage && stage->geometry() ? Ref<RVDLayoutGeometry>(stage->geometry()) : nullptr;
}

// Compares the stage's size in the old view with its size in the new one, each less
// kAutoRotateRoom; the scale passed in isn't used. If the views leave 800 by 600 and then 400 by
// 300, a stage of 800 by 600 gets 0.5.
double HXWDrawablesWidgetLayout::scaleForCenteredAutoRotateFromSize_toSize_scale(GFSize from, GFSize to, double) const {
    Ref<RVDLayoutGeometry> stage = p_layoutGeometryForStageDrawable();
    const GFSize size = stage ? stage->frame().size : GFSize{0, 0};
    // A view smaller than the room leaves none, not a negative box.
    auto shrunk = [](GFSize s) {
        return GFRect{{0, 0}, {std::max<GFFloat>(0, finiteOrZero(s.width) - kAutoRotateRoom),
                               std::max<GFFloat>(0, finiteOrZero(s.height) - kAutoRotateRoom)}};
    };
    const GFRect first = RVDFitOrFillSizeInRect(size, shrunk(from), false);
    const GFRect second = RVDFitOrFillSizeInRect(size, shrunk(to), false);
    // Without a stage, or with no room in the old view, there is nothing to divide by, and 1
    // leaves the scale unchanged.
    if (!(first.size.width > 0 && first.size.height > 0)) return 1;
    const float widthRatio = float(second.size.width) / float(first.size.width);
    const float heightRatio = float(second.size.height) / float(first.size.height);
    // The two ratios can differ slightly through rounding; the smaller one keeps both sides within
    // the new room.
    const float scale = std::min(widthRatio, heightRatio);
    return std::isfinite(scale) ? scale : 1;
}

// True for the layout of whichever drawable is on stage, and just while expanded. The null checks
// matter: a child without an info must not match an absent stage.
bool HXWDrawablesWidgetLayout::isExpandedStageLayout(const RVDLayout* child) const {
    return isExpanded() && child && child->info() && child->info() == actualStageDrawable();
}

// The inset is taken from all four sides, so the stage's room is narrower and lower than the
// bounds by twice kExpandedInset.
GFRect HXWDrawablesWidgetLayout::expandedStageRect() const {
    return GFRectInset(HXWWidgetLayoutDelegate::boundsOf(delegate()), kExpandedInset, kExpandedInset);
}

Ref<RVDLayoutGeometry> HXWDrawablesWidgetLayout::layoutGeometryForLayout(RVDLayout* child) {
    if (!child) return nullptr;
    // When expanded, the stage starts from the geometry stored in its info, not from its current
    // one, so repeated layout doesn't scale an already scaled frame.
    if (isExpandedStageLayout(child)) return adjustLayoutGeometry_forLayout(child->layoutGeometryFromInfo().get(), child);
    // Null means that this layout has no say over the child's geometry. That covers page mode and
    // any child other than the stage.
    if (mode() != HXWWidgetLayoutDelegate::HXWWidgetLayoutModeInline || child->info() != actualStageDrawable()) return nullptr;
    const GFSize own = geometry() ? geometry()->size() : GFSize{0, 0};
    // The inline stage is centred at its ideal size: 200 by 150 in a layout of 200 by 200 starts
    // at 0, 25.
    const GFSize ideal = p_idealForMaxSize(own);
    return RVDLayoutGeometry::makeWithFrame(
        {{(own.width - ideal.width) / 2, (own.height - ideal.height) / 2}, ideal});
}

Ref<RVDLayoutGeometry> HXWDrawablesWidgetLayout::adjustLayoutGeometry_forLayout(RVDLayoutGeometry* geometry, RVDLayout* child) {
    // Geometry for other children, or in other modes, comes back unchanged, and null stays null.
    if (!geometry || !isExpandedStageLayout(child)) return Ref<RVDLayoutGeometry>(geometry);
    return hxwFitLayoutGeometryInFrame(geometry, expandedStageRect());
}

Ref<RVDLayoutGeometry> HXWDrawablesWidgetLayout::adjustImageGeometry_withLayoutGeometry_forLayout(RVDLayoutGeometry* image,
                                                                                                 RVDLayoutGeometry* layoutGeometry,
                                                                                                 RVDLayout* child) {
    // The image takes its scale from the layout's frame, not from its own size, so the two stay in
    // register when the image is larger than the frame. With a frame of 800 by 600 in a room of
    // 400 by 300 the scale is 0.5, and an image 1000 wide becomes 500 wide, although fitting it
    // alone would give 0.4.
    if (!image || !layoutGeometry || !isExpandedStageLayout(child)) return Ref<RVDLayoutGeometry>(image);
    const GFRect inset = expandedStageRect();
    return hxwFitLayoutGeometryInFrame(image, inset, hxwScaleToFitSizeInSize(layoutGeometry->frame().size, inset.size));
}

// 1 wraps the widget as one container and 0 doesn't; a layout without a widget info answers 0.
int64_t HXWDrawablesWidgetLayout::widgetWrapContainerMode() const {
    const HXWDrawablesWidgetInfo* widget = widgetInfo();
    return widget && widget->containerWrap() ? 1 : 0;
}

void HXWDrawablesWidgetLayout::obRegister(OBRegistry& r) {
    using C = HXWDrawablesWidgetLayout;
    // The factory lets the class be made by name, still without an info. Two selectors differ from
    // their methods' names: wrapContainerMode runs widgetWrapContainerMode, and
    // descendentWrappables runs descendentWrappablesOfLayout.
    r.def<C, HXWContainerLayout>("HXWDrawablesWidgetLayout")
        .factory([] { return Ref<OBObject>(adopt(new HXWDrawablesWidgetLayout())); })
        .adopts("HXWWidgetStackLayout")
        .adopts("RVDLayoutGeometryProvider")
        .adopts("HXWWidgetLayout")
        .adopts("RVDWrappableParent")
        .dispatched("computeLayoutGeometry", &C::impl_computeLayoutGeometry)
        .dispatched("childrenForLayout", &C::impl_childrenForLayout)
        .dispatched("dependentsRelyOnSize", &C::impl_dependentsRelyOnSize)
        .dispatched("additionalDependenciesForChildLayout:", &C::impl_additionalDependenciesForChildLayout)
        .dispatched("wasAddedToLayoutController:", &C::impl_wasAddedToLayoutController)
        .exposed("isExpanded", &C::isExpanded)
        .exposed("isCompactFlowPresentation", &C::isCompactFlowPresentation)
        .exposed("isReflowablePresentation", &C::isReflowablePresentation)
        .exposed("p_idealForMaxSize:", &C::p_idealForMaxSize)
        .exposed("widgetStack:idealHeightForMaxSize:", &C::widgetStack_idealHeightForMaxSize)
        .exposed("widgetStack:maxLinesForWPLayout:withDefault:", &C::widgetStack_maxLinesForWPLayout_withDefault)
        .exposed("actualStageDrawable", &C::actualStageDrawable)
        .exposed("layoutGeometryFromProvider", &C::layoutGeometryFromProvider)
        .exposed("dependentLayouts", &C::dependentLayouts)
        .exposed("stageFrame", &C::stageFrame)
        .exposed("setStageFrame:", &C::setStageFrame)
        .exposed("p_layoutGeometryForStageDrawable", &C::p_layoutGeometryForStageDrawable)
        .exposed("scaleForCenteredAutoRotateFromSize:toSize:scale:", &C::scaleForCenteredAutoRotateFromSize_toSize_scale)
        .exposed("setDelegate:", &C::setDelegate)
        .exposed("delegate", &C::delegate)
        .exposed("layoutGeometryForLayout:", &C::layoutGeometryForLayout)
        .exposed("adjustLayoutGeometry:forLayout:", &C::adjustLayoutGeometry_forLayout)
        .exposed("adjustImageGeometry:withLayoutGeometry:forLayout:", &C::adjustImageGeometry_withLayoutGeometry_forLayout)
        .exposed("descendentWrappables", &C::descendentWrappablesOfLayout)
        .exposed("wrapContainerMode", &C::widgetWrapContainerMode);
}
