/*
 * Lays out an interactive image in two presentations, in the page and expanded, and the delegate
 * decides which. In the page, the stage comes from the authored geometry, and title, caption and
 * strip are children of this layout; expanded, the stage fills the delegate's bounds, and those
 * parts are handed out through numbered panels. Callout layouts, and the sidebar when it is used,
 * hang below control containers that ask this object for their children. A change of delegate
 * rebuilds callouts and sidebar, because their form depends on the presentation. The frames read
 * by other methods are those left by the last geometry pass.
 */
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageWidgetLayout.h"

#include "app/textbook/widgets/HXWWidgetAdornmentInfo.h"
#include "app/textbook/widgets/HXWWidgetLayoutDelegate.h"
#include "app/textbook/widgets/canvas/HXWControlContainer.h"
#include "app/textbook/widgets/canvas/HXWOverlayableZoomableCanvasController.h"
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageCalloutLayout.h"
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageRadioPanelLayout.h"
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageSidebarLayout.h"
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageWidgetInfo.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/frameworks/rvutility/RVUColor.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(HXWInteractiveImageWidgetLayout);

// The object is adopted before initWithInfo runs, so it is already owned while it is being set up.
Ref<HXWInteractiveImageWidgetLayout> HXWInteractiveImageWidgetLayout::makeWithInfo(RVDInfo* info) {
    Ref<HXWInteractiveImageWidgetLayout> layout = adopt(new HXWInteractiveImageWidgetLayout());
    layout->initWithInfo(info);
    return layout;
}

// Callout and sidebar layouts are reference counted and may live longer than this one, so their
// delegate, which is this object, is cleared first.
HXWInteractiveImageWidgetLayout::~HXWInteractiveImageWidgetLayout() {
    for (auto& [callout, layout] : _calloutLayoutsMap) layout->setDelegate(nullptr);
    if (_sidebarLayout) _sidebarLayout->setDelegate(nullptr);
}

// Null when there is no info or it is of another kind; callers test for that before using it.
HXWInteractiveImageWidgetInfo* HXWInteractiveImageWidgetLayout::interactiveImageInfo() const {
    return dynamic_cast<HXWInteractiveImageWidgetInfo*>(info());
}

// Without a delegate the widget counts as shown in the page. The const_cast is there because the
// delegate call takes a layout that is not const.
bool HXWInteractiveImageWidgetLayout::isExpanded() const {
    return delegate() && HXWWidgetLayoutDelegate::modeOf(delegate(), const_cast<HXWInteractiveImageWidgetLayout*>(this)) ==
                             HXWWidgetLayoutDelegate::HXWWidgetLayoutModeExpanded;
}

bool HXWInteractiveImageWidgetLayout::isCompactFlowPresentation() const {
    return HXWWidgetLayoutDelegate::isCompactFlowOf(delegate(), const_cast<HXWInteractiveImageWidgetLayout*>(this));
}

bool HXWInteractiveImageWidgetLayout::isReflowablePresentation() const {
    return HXWWidgetLayoutDelegate::isReflowablePresentationOf(delegate(), const_cast<HXWInteractiveImageWidgetLayout*>(this));
}

bool HXWInteractiveImageWidgetLayout::isCompactHeight() const { return HXWLayoutAsksSizeClass(this, "layoutIsCompactHeight", "isCompactHeight"); }
bool HXWInteractiveImageWidgetLayout::isCompactWidth() const { return HXWLayoutAsksSizeClass(this, "layoutIsCompactWidth", "isCompactWidth"); }

// Setting the same delegate again does nothing, which spares a full rebuild. The delegate is held
// weakly, so it can vanish and delegate() must be tested. A new one may answer with another mode
// or size class, hence the rebuild.
void HXWInteractiveImageWidgetLayout::setDelegate(OBObject* delegate) {
    if (delegate == this->delegate()) return;
    _delegate = Weak<OBObject>(delegate);
    p_invalidateExternal();
}

void HXWInteractiveImageWidgetLayout::impl_wasAddedToLayoutController(RVDLayoutController* controller) {
    obSendSuper<void>(this, obClassOf<HXWContainerLayout>(), OB_SEL("wasAddedToLayoutController:"), controller);
    p_invalidateExternal();
}

// Used when the surroundings change. Besides marking itself and its children as out of date, it
// rebuilds callouts and sidebar, since title-only callouts and the presence of a sidebar follow
// from the delegate's answers.
void HXWInteractiveImageWidgetLayout::p_invalidateExternal() {
    invalidate();
    invalidateChildren();
    p_updateCalloutLayouts();
    p_updateSidebarLayouts();
}

// The smaller of the two ratios, so that the whole authored stage fits. Authored 400 by 300 in 800
// by 450 gives min(2, 1.5) = 1.5. A missing or empty authored size gives 1, as does a target with
// a side of 0, so callers never get a scale of 0 or NaN.
double HXWInteractiveImageWidgetLayout::baseViewScaleForStageSize(GFSize size) const {
    HXWInteractiveImageWidgetInfo* i = interactiveImageInfo();
    const GFSize authored = i && i->stageGeometry() ? i->stageGeometry()->frame().size : GFSizeZero;
    if (!(authored.width > 0) || !(authored.height > 0)) return 1;
    const double s = std::min(size.width / authored.width, size.height / authored.height);
    return std::isfinite(s) && s > 0 ? s : 1;
}

// Expanded, this reads the stage frame stored by computeLayoutGeometry, so it follows the last
// pass and not bounds that changed since. In the page the scale is 1.
double HXWInteractiveImageWidgetLayout::baseViewScale() const {
    return isExpanded() ? baseViewScaleForStageSize(_stageFrame.size) : 1;
}

// The canvas is as large as the picture, not the stage, which only shows a part of it.
GFSize HXWInteractiveImageWidgetLayout::zoomableCanvasSize() const {
    HXWInteractiveImageWidgetInfo* i = interactiveImageInfo();
    return i ? i->backgroundSize() : GFSizeZero;
}

// The viewport argument is ignored: the single background picture is answered whichever part is in
// view.
std::vector<Ref<OBObject>> HXWInteractiveImageWidgetLayout::infosForStageContentViewport(GFRect) const {
    HXWInteractiveImageWidgetInfo* i = interactiveImageInfo();
    if (!i || !i->backgroundImageInfo()) return {};
    return {Ref<OBObject>(i->backgroundImageInfo())};
}

// The exact comparison stops repeated reports of the same position from invalidating the callouts.
// A real change must do so, because their frames depend on scale and offset. The animated flag
// plays no part here.
void HXWInteractiveImageWidgetLayout::setViewScale_contentOffset_animated(double scale, GFPoint offset, bool) {
    if (scale == _viewScale && offset == _contentOffset) return;
    _viewScale = scale;
    _contentOffset = offset;
    invalidateCalloutFrames();
}

void HXWInteractiveImageWidgetLayout::setStageCanvasController(HXWOverlayableZoomableCanvasController* controller) {
    _stageCanvasController = Ref<HXWOverlayableZoomableCanvasController>(controller);
}

// Takes the title's colour if there is a title and its colour is an RVUColor, otherwise black. The
// first answer is kept, black included, so a title colour changed afterwards does not show up
// here.
Ref<GFColor> HXWInteractiveImageWidgetLayout::primaryColor() {
    if (_primaryColor) return _primaryColor;
    HXWInteractiveImageWidgetInfo* i = interactiveImageInfo();
    if (HXWWidgetAdornmentInfo* a = i ? i->adornmentInfo() : nullptr; a && a->hasTitle())
        if (auto* c = dynamic_cast<RVUColor*>(a->titleColor().object().get())) _primaryColor = c->gfColor();
    if (!_primaryColor) _primaryColor = GFColor::black();
    return _primaryColor;
}

// Borrowed pointers in viewport order; the entries stay owned by the map.
std::vector<HXWInteractiveImageCalloutLayout*> HXWInteractiveImageWidgetLayout::calloutLayouts() const {
    std::vector<HXWInteractiveImageCalloutLayout*> out;
    for (const auto& entry : _calloutLayoutsMap) out.push_back(entry.second.get());
    return out;
}

// Searches by identity. The map is a list of pairs, which keeps viewport order and is walked from
// the start for each lookup. p_updateCalloutLayouts relies on the null answer to know that a
// layout must be made.
HXWInteractiveImageCalloutLayout* HXWInteractiveImageWidgetLayout::calloutLayoutForCallout(const HXWInteractiveImageCalloutInfo* callout) const {
    for (const auto& [c, layout] : _calloutLayoutsMap)
        if (c.get() == callout) return layout.get();
    return nullptr;
}

// The union starts from the null rect, since starting from a zero rect would pull the origin into
// the result. Without callout layouts the null rect itself is returned, so callers must expect it.
GFRect HXWInteractiveImageWidgetLayout::calloutFrameWithViewScale(double scale) const {
    GFRect frame = GFRectNull;
    for (const auto& entry : _calloutLayoutsMap) frame = GFRectUnion(frame, entry.second->groupFrameWithViewScale(scale));
    return frame;
}

// Passes through every layout, so the former selection is cleared in the same loop. Null, or a
// viewport that is not drawn and so has no layout, leaves none selected.
void HXWInteractiveImageWidgetLayout::updateSelectedCallout(HXWInteractiveImageCalloutInfo* callout) {
    for (const auto& [c, layout] : _calloutLayoutsMap) layout->setSelected(c.get() == callout);
}

void HXWInteractiveImageWidgetLayout::invalidateCalloutFrames() {
    for (const auto& entry : _calloutLayoutsMap) entry.second->invalidate();
}

// The callout container comes before the sidebar's. Without a callout container the answer is
// empty, even if a sidebar container exists.
std::vector<Ref<OBObject>> HXWInteractiveImageWidgetLayout::infosForContainer() const {
    if (!_calloutContainer) return {};
    std::vector<Ref<OBObject>> infos{Ref<OBObject>(_calloutContainer.get())};
    if (_sidebarContainer) infos.emplace_back(_sidebarContainer.get());
    return infos;
}

// The layouts are brought up to date first, so the loop reaches newly made ones too when it drops
// their title styles.
void HXWInteractiveImageWidgetLayout::invalidateForSizeChange() {
    p_updateCalloutLayouts();
    p_updateSidebarLayouts();
    for (const auto& entry : _calloutLayoutsMap) entry.second->invalidateTitleStyle();
}

// An expanded view that is compact in either direction has no room for descriptions beside the
// picture, so they move to the caption panel. This one answer also turns the strip on, makes
// callouts title-only and removes the sidebar.
bool HXWInteractiveImageWidgetLayout::captionsInPanel() const { return isExpanded() && (isCompactWidth() || isCompactHeight()); }

// The author's flag is not the last word: with captions in the panel the strip is shown even if
// the flag is off.
bool HXWInteractiveImageWidgetLayout::showsTransportControls() const {
    HXWInteractiveImageWidgetInfo* i = interactiveImageInfo();
    return (i && i->showTransportControls()) || captionsInPanel();
}

// The description appears elsewhere in both cases, in the sidebar or in the panel, so the callout
// itself shows just its title.
bool HXWInteractiveImageWidgetLayout::useTitleOnlyForCallout() const {
    HXWInteractiveImageWidgetInfo* i = interactiveImageInfo();
    return (i && i->useSidebar()) || captionsInPanel();
}

void HXWInteractiveImageWidgetLayout::p_updateCalloutLayouts() {
    HXWInteractiveImageWidgetInfo* i = interactiveImageInfo();
    if (!i) return;
    const bool titleOnly = useTitleOnlyForCallout();
    // Collected apart from the current map, because calloutLayoutForCallout still searches that
    // one during the loop.
    std::vector<std::pair<Ref<HXWInteractiveImageCalloutInfo>, Ref<HXWInteractiveImageCalloutLayout>>> map;
    for (const Ref<HXWInteractiveImageCalloutInfo>& c : i->callouts()) {
        // Viewports that are not drawn, such as the whole picture at index 0, get no layout.
        // Positions in the map are therefore not viewport indexes.
        if (!c->shouldDraw()) continue;
        // An existing layout is reused, which keeps its state, such as being selected, across
        // updates. Only a new one needs its callout and delegate set.
        Ref<HXWInteractiveImageCalloutLayout> layout(calloutLayoutForCallout(c.get()));
        if (!layout) {
            layout = HXWInteractiveImageCalloutLayout::makeWithInfo(nullptr);
            layout->setCalloutInfo(c.get());
            layout->setDelegate(this);
        }
        // Set on reused layouts as well, since the presentation may have changed since they were
        // made.
        layout->setTitleOnly(titleOnly);
        map.emplace_back(c, layout);
    }
    if (!map.empty()) _calloutLayoutsMap = std::move(map);
    // The container is made once and then kept, as other methods recognise it by pointer.
    if (!_calloutLayoutsMap.empty() && !_calloutContainer)
        _calloutContainer = HXWControlContainer::makeWithContext_delegate(i->context(), this);
    if (_calloutLayoutsMap.empty()) _calloutContainer = nullptr;
}

// Safe to call repeatedly: an existing container and sidebar layout are kept while the sidebar is
// wanted. When it is not, the delegate is cleared before the reference is dropped, in case another
// owner still holds the layout.
void HXWInteractiveImageWidgetLayout::p_updateSidebarLayouts() {
    HXWInteractiveImageWidgetInfo* i = interactiveImageInfo();
    if (!i || !i->useSidebar() || captionsInPanel()) {
        _sidebarContainer = nullptr;
        if (_sidebarLayout) _sidebarLayout->setDelegate(nullptr);
        _sidebarLayout = nullptr;
        return;
    }
    if (!_sidebarContainer) _sidebarContainer = HXWControlContainer::makeWithContext_delegate(i->context(), this);
    if (!_sidebarLayout) _sidebarLayout = HXWInteractiveImageSidebarLayout::makeWithDelegate(this);
}

// Returns the base class's geometry unchanged. The real work is a side effect: it stores the
// stage, strip and sidebar frames that stageFrame, baseViewScale, interactiveImageSidebarSize and
// layoutGeometryForLayout answer from.
Ref<RVDLayoutGeometry> HXWInteractiveImageWidgetLayout::impl_computeLayoutGeometry() {
    Ref<RVDLayoutGeometry> own = obSendSuper<Ref<RVDLayoutGeometry>>(this, obClassOf<HXWContainerLayout>(), OB_SEL("computeLayoutGeometry"));
    HXWInteractiveImageWidgetInfo* i = interactiveImageInfo();
    const bool expanded = isExpanded();
    if (expanded) {
        // delegate() is not null here, because isExpanded answers false without one.
        _stageFrame = HXWWidgetLayoutDelegate::boundsOf(delegate());
        _stageCornerRadius = 0;
    } else {
        _stageFrame = i && i->stageGeometry() ? i->stageGeometry()->frame() : GFRectZero;
        _stageCornerRadius = i && i->stageGeometry() ? i->stageGeometry()->cornerRadius() : 0;
    }
    // Expanded, the strip's height is taken from the bounds. With a strip of 44, a height of 768
    // becomes 724, while a height of 30 becomes 0 instead of -14.
    if (expanded && showsTransportControls()) _stageFrame.size.height = std::max(0.0, _stageFrame.size.height - kTransportControlsHeight);
    _transportControlsFrame = {_stageFrame.origin, {_stageFrame.size.width, kTransportControlsHeight}};
    // In the page the strip sits directly below the stage: a stage at y 20 and 300 high puts it at
    // y 320.
    if (!expanded) _transportControlsFrame.origin.y += _stageFrame.size.height;
    // Runs after the strip's height has been taken off, so the sidebar is as tall as the final
    // stage. On a stage 400 wide, a width of 0 becomes 100 and one of 600 becomes 400. The
    // comparison is written with a negation so that 0 and negative widths both count as not given.
    if (i && i->useSidebar()) {
        // No width given is a quarter of the stage; none wider than the stage. Written back for the next reader.
        if (!(i->sidebarWidth() > 0)) i->setSidebarWidth(_stageFrame.size.width / 4);
        if (i->sidebarWidth() > _stageFrame.size.width) i->setSidebarWidth(_stageFrame.size.width);
        _sidebarFrame.size = {i->sidebarWidth(), _stageFrame.size.height};
    }
    return own;
}

// In the page these are the adornment's infos followed by the strip's layout. Expanded, both parts
// are left out, because infosForPanel and additionalLayoutsForPanel supply them.
std::vector<Ref<OBObject>> HXWInteractiveImageWidgetLayout::impl_childrenForLayout() {
    std::vector<Ref<OBObject>> children;
    HXWInteractiveImageWidgetInfo* i = interactiveImageInfo();
    if (!isExpanded() && i && i->adornmentInfo()) children = i->adornmentInfo()->interleavedInfosWithInfos({});
    for (Ref<RVDLayout>& l : impl_additionalLayouts()) children.emplace_back(l);
    return children;
}

// Counterpart of additionalLayoutsForPanel: this one answers in the page, the other when expanded,
// so the strip never has two parents at once.
std::vector<Ref<RVDLayout>> HXWInteractiveImageWidgetLayout::impl_additionalLayouts() {
    if (!_transportControlLayout || isExpanded()) return {};
    return {_transportControlLayout};
}

// The strip's layout is made on first need and then kept for both presentations. It is made before
// the base class runs, so that childrenForLayout can already include it, and this layout is
// invalidated because the strip needs a place in the geometry.
void HXWInteractiveImageWidgetLayout::impl_updateChildrenFromInfo() {
    HXWInteractiveImageWidgetInfo* i = interactiveImageInfo();
    if (!_transportControlLayout && showsTransportControls() && i && i->transportControlsInfo()) {
        _transportControlLayout = HXWInteractiveImageRadioPanelLayout::makeWithInfo(i->transportControlsInfo());
        _transportControlLayout->setWidgetLayout(this);
        _transportControlLayout->setTag(kTransportControlsTag);
        _transportControlLayout->setTag(3);
        invalidate();
    }
    obSendSuper<void>(this, obClassOf<HXWContainerLayout>(), OB_SEL("updateChildrenFromInfo"));
}

// Panel 0 is the title, 1 the caption and 2 the strip. Panels 1 and 2 count as having content even
// while infosForPanel or additionalLayoutsForPanel answers with nothing; other numbers have none.
bool HXWInteractiveImageWidgetLayout::hasContentForPanel(int64_t panel) const {
    HXWInteractiveImageWidgetInfo* i = interactiveImageInfo();
    switch (panel) {
    case 0: return i && i->adornmentInfo() && i->adornmentInfo()->hasTitle();
    case 1:
    case 2: return true;
    default: return false;
    }
}

std::vector<Ref<OBObject>> HXWInteractiveImageWidgetLayout::infosForPanel(int64_t panel) const {
    HXWInteractiveImageWidgetInfo* i = interactiveImageInfo();
    HXWWidgetAdornmentInfo* a = i ? i->adornmentInfo() : nullptr;
    // The title panel needs only a title storage; it does not depend on the selected callout.
    if (panel == 0) return a && a->titleStorage() ? std::vector<Ref<OBObject>>{Ref<OBObject>(a->titleStorage())} : std::vector<Ref<OBObject>>{};
    if (panel != 1) return {};
    // With captions in the panel, a selected callout replaces the widget's caption by its own
    // description. If it has none, the panel stays empty and does not fall back to the caption.
    // Index 0, the whole picture, goes on to the general caption below.
    if (captionsInPanel() && _selectedCalloutIndex != 0) {
        HXWInteractiveImageCalloutInfo* c = i ? i->calloutAtIndex(_selectedCalloutIndex) : nullptr;
        if (c && c->descriptionStorage()) return {Ref<OBObject>(c->descriptionStorage())};
        return {};
    }
    if (!_captionPanelVisible || !a || !a->captionStorage()) return {};
    return {Ref<OBObject>(a->captionStorage())};
}

// Hands out the strip for panel 2 only when expanded. It is answered as a layout, not as an info,
// because the one made in updateChildrenFromInfo is reused.
std::vector<Ref<OBObject>> HXWInteractiveImageWidgetLayout::additionalLayoutsForPanel(int64_t panel) const {
    if (panel != 2 || !_transportControlLayout || !isExpanded() || !showsTransportControls()) return {};
    return {Ref<OBObject>(_transportControlLayout.get())};
}

// True as soon as there is a strip or a caption to show; the selected callout is not looked at.
bool HXWInteractiveImageWidgetLayout::isCombinedPanelVisible() const {
    HXWInteractiveImageWidgetInfo* i = interactiveImageInfo();
    return showsTransportControls() || (i && i->adornmentInfo() && i->adornmentInfo()->hasCaption());
}

// Until a canvas controller has been set there is nothing to convert with, and the point comes
// back unchanged.
GFPoint HXWInteractiveImageWidgetLayout::interactiveImageCallout_convertContentPointToUnscaledOverlayPoint(OBObject*, GFPoint point) {
    return _stageCanvasController ? _stageCanvasController->unscaledContainerPointFromUnscaledContentPoint(point) : point;
}

double HXWInteractiveImageWidgetLayout::interactiveImageCalloutFontScale(OBObject*) {
    return captionsInPanel() ? kCalloutFontScaleInPanel : 1;
}

// The size from the last geometry pass; a sidebar width changed since then shows only after the
// next one.
GFSize HXWInteractiveImageWidgetLayout::interactiveImageSidebarSize(OBObject*) { return _sidebarFrame.size; }

bool HXWInteractiveImageWidgetLayout::interactiveImageSidebarIsExpanded(OBObject*) { return isExpanded(); }

// Both containers have this object as delegate, so the asking one is told apart by the identity of
// its info. An unknown container, or a layout without an info, gets an empty list; the null tests
// keep a missing info from matching a missing container.
std::vector<Ref<OBObject>> HXWInteractiveImageWidgetLayout::controlContainerAdditionalChildLayouts(OBObject* containerLayout) {
    auto* l = dynamic_cast<RVDLayout*>(containerLayout);
    RVDInfo* container = l ? l->info() : nullptr;
    std::vector<Ref<OBObject>> out;
    if (container && container == _calloutContainer.get())
        for (const auto& entry : _calloutLayoutsMap) out.emplace_back(entry.second);
    else if (container && container == _sidebarContainer.get() && _sidebarLayout)
        out.emplace_back(_sidebarLayout);
    return out;
}

// Supplies frames for children that this layout places itself; null means it has none to give. The
// strip is recognised by type and gets the frame stored by the last geometry pass.
Ref<RVDLayoutGeometry> HXWInteractiveImageWidgetLayout::layoutGeometryForLayout(RVDLayout* child) {
    if (!child) return nullptr;
    if (dynamic_cast<HXWInteractiveImageRadioPanelLayout*>(child)) return RVDLayoutGeometry::makeWithFrame(_transportControlsFrame);
    HXWInteractiveImageWidgetInfo* i = interactiveImageInfo();
    // Expanded, the background picture keeps the geometry of its own info. In the page it falls
    // through to null.
    if (isExpanded() && i && child->info() && child->info() == i->backgroundImageInfo()) return child->layoutGeometryFromInfo();
    // The containers get a token frame of 1 by 1 at the origin, whatever their children cover. The
    // first test keeps a child without an info from matching a container that does not exist.
    if (child->info() && (child->info() == _calloutContainer.get() || child->info() == _sidebarContainer.get()))
        return RVDLayoutGeometry::makeWithFrame({{0, 0}, {1, 1}});
    return nullptr;
}

void HXWInteractiveImageWidgetLayout::obRegister(OBRegistry& r) {
    using C = HXWInteractiveImageWidgetLayout;
    // The name must stay equal to the one that the widget info's layoutClass looks up. The factory
    // makes an object without calling initWithInfo, one reason why methods here test
    // interactiveImageInfo for null.
    r.def<C, HXWContainerLayout>("HXWInteractiveImageWidgetLayout")
        .factory([] { return Ref<OBObject>(adopt(new HXWInteractiveImageWidgetLayout())); })
        .adopts("HXWWidgetLayout")
        .adopts("HXWControlContainerLayoutDelegate")
        .adopts("HXWInteractiveImageCalloutLayoutDelegate")
        .adopts("HXWInteractiveImageSidebarLayoutDelegate")
        .adopts("RVDLayoutGeometryProvider")
        .dispatched("computeLayoutGeometry", &C::impl_computeLayoutGeometry)
        .dispatched("childrenForLayout", &C::impl_childrenForLayout)
        .dispatched("additionalLayouts", &C::impl_additionalLayouts)
        .dispatched("updateChildrenFromInfo", &C::impl_updateChildrenFromInfo)
        .dispatched("wasAddedToLayoutController:", &C::impl_wasAddedToLayoutController)
        .exposed("isExpanded", &C::isExpanded)
        .exposed("isCompactFlowPresentation", &C::isCompactFlowPresentation)
        .exposed("isReflowablePresentation", &C::isReflowablePresentation)
        .exposed("delegate", &C::delegate)
        .exposed("setDelegate:", &C::setDelegate)
        .exposed("baseViewScale", &C::baseViewScale)
        .exposed("baseViewScaleForStageSize:", &C::baseViewScaleForStageSize)
        .exposed("stageVisible", &C::stageVisible)
        .exposed("zoomableCanvasSize", &C::zoomableCanvasSize)
        .exposed("infosForStageContentViewport:", &C::infosForStageContentViewport)
        .exposed("stageFrame", &C::stageFrame)
        .exposed("stageCornerRadius", &C::stageCornerRadius)
        .exposed("setViewScale:contentOffset:animated:", &C::setViewScale_contentOffset_animated)
        .exposed("selectedCalloutIndex", &C::selectedCalloutIndex)
        .exposed("setSelectedCalloutIndex:", &C::setSelectedCalloutIndex)
        .exposed("stageCanvasController", &C::stageCanvasController)
        .exposed("primaryColor", &C::primaryColor)
        .exposed("calloutFrameWithViewScale:", &C::calloutFrameWithViewScale)
        .exposed("updateSelectedCallout:", &C::updateSelectedCallout)
        .exposed("infosForContainer", &C::infosForContainer)
        .exposed("invalidateForSizeChange", &C::invalidateForSizeChange)
        .exposed("hasContentForPanel:", &C::hasContentForPanel)
        .exposed("infosForPanel:", &C::infosForPanel)
        .exposed("additionalLayoutsForPanel:", &C::additionalLayoutsForPanel)
        .exposed("isCombinedPanelVisible", &C::isCombinedPanelVisible)
        .exposed("controlContainerAdditionalChildLayouts:", &C::controlContainerAdditionalChildLayouts)
        .exposed("layoutGeometryForLayout:", &C::layoutGeometryForLayout);
}
