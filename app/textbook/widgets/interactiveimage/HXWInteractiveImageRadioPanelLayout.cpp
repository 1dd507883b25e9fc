/*
 * Builds the transport strip's three controls and works out where they stand. The additional
 * layouts step creates the controls and records the number of views; the geometry step then reads
 * that number to compute three frames, and each child fetches its own frame by tag. The count must
 * therefore be current before the geometry is computed. The widget's layout, held weakly, supplies
 * the count, the first selected page, the colour and whether the strip is expanded.
 */
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageRadioPanelLayout.h"

#include "app/textbook/widgets/canvas/HXWButtonControlLayout.h"
#include "app/textbook/widgets/canvas/HXWPageControlLayout.h"
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageWidgetInfo.h"
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageWidgetLayout.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(HXWInteractiveImageRadioPanelLayout);

Ref<HXWInteractiveImageRadioPanelLayout> HXWInteractiveImageRadioPanelLayout::makeWithInfo(RVDInfo* info) {
    Ref<HXWInteractiveImageRadioPanelLayout> layout = adopt(new HXWInteractiveImageRadioPanelLayout());
    layout->initWithInfo(info);
    return layout;
}

HXWInteractiveImageRadioPanelLayout::~HXWInteractiveImageRadioPanelLayout() = default;

// Null before setWidgetLayout is called and after the widget's layout has gone; callers here check
// for it. The unchecked cast relies on setWidgetLayout taking only this type.
HXWInteractiveImageWidgetLayout* HXWInteractiveImageRadioPanelLayout::widgetLayout() const {
    return static_cast<HXWInteractiveImageWidgetLayout*>(_widgetLayout.lock().get());
}

void HXWInteractiveImageRadioPanelLayout::setWidgetLayout(HXWInteractiveImageWidgetLayout* layout) {
    _widgetLayout = Weak<OBObject>(layout);
}

// White is also the answer when there is no widget layout to ask.
Ref<GFColor> HXWInteractiveImageRadioPanelLayout::primaryColor() const {
    HXWInteractiveImageWidgetLayout* w = widgetLayout();
    if (!w || w->isExpanded()) return GFColor::white();
    return w->primaryColor();
}

// The options, then the two arrows; made once and kept, so their reps stay while the strip updates.
std::vector<Ref<RVDLayout>> HXWInteractiveImageRadioPanelLayout::impl_additionalLayouts() {
    HXWInteractiveImageWidgetLayout* w = widgetLayout();
    HXWInteractiveImageWidgetInfo* info = w ? w->interactiveImageInfo() : nullptr;
    // Refreshed on each pass, since callouts may have been added or removed; without a widget the
    // strip counts no views.
    _totalCallouts = info ? info->calloutCount() : 0;
    // The selected page is copied only when the control is made. Later passes leave the current
    // page alone and update just the number of pages, so a pass does not undo a page set through
    // the rep.
    if (!_pageControl) {
        _pageControl = HXWPageControlLayout::makeWithTag_index(kPageControlTag, OBNotFound);
        _pageControl->setCurrentPage(w ? w->selectedCalloutIndex() : 0);
    }
    _pageControl->setNumberOfPages(_totalCallouts);
    if (!_previousButton) _previousButton = HXWButtonControlLayout::makeWithTag_index(kPreviousButtonTag, OBNotFound);
    if (!_nextButton) _nextButton = HXWButtonControlLayout::makeWithTag_index(kNextButtonTag, OBNotFound);
    // The arrows outlive a pass, so they are told to refresh each time instead of being made anew.
    _previousButton->invalidateControl();
    _nextButton->invalidateControl();
    return {_pageControl, _previousButton, _nextButton};
}

// Computes all frames in the strip's own coordinates, from its size and the count last recorded. A
// side that is negative or not finite counts as 0.
void HXWInteractiveImageRadioPanelLayout::placeChildren(GFSize size) {
    const double W = std::isfinite(size.width) ? std::max(0.0, double(size.width)) : 0;
    const double H = std::isfinite(size.height) ? std::max(0.0, double(size.height)) : 0;
    _navigationArrowSize = _controlButtonSize = {kButtonSide, kButtonSide};
    // Negative for a strip narrower than 142, which is why the text form's width is clamped at 0
    // below.
    _maxCalloutFrameWidth = W - kArrowRoom;
    const double n = double(_totalCallouts);
    // Without this check an empty strip would have minus one gap and a negative width.
    const double gaps = n > 0 ? n - 1 : 0;
    const double wanted = n * kButtonSide + gaps * kOptionSpacing;
    // With 8 views the options want 8 × 31 + 7 × 4 = 276. A strip 500 wide leaves 358, so they
    // stay 4 apart; one 400 wide leaves 258, so they move to 1 apart and take 255.
    const double spacing = wanted > _maxCalloutFrameWidth ? kTightOptionSpacing : kOptionSpacing;
    double width = n * kButtonSide + spacing * gaps;
    // Tested with the spacing already chosen: 8 views in a strip 380 wide have room for 238, and
    // even the tight 255 does not fit. A width equal to the room counts as not fitting. The text
    // form then takes the whole room.
    const bool textOnly = _totalCallouts > kMostOptions || !(width < _maxCalloutFrameWidth);
    if (textOnly) width = std::max(0.0, _maxCalloutFrameWidth);
    const double y = (H - kButtonSide) / 2;
    _pageControlFrame = {{(W - width) / 2, y}, {width, kButtonSide}};
    if (_pageControl) {
        _pageControl->setSpacing(spacing);
        _pageControl->setForceTextOnly(textOnly);
    }
    HXWInteractiveImageWidgetLayout* w = widgetLayout();
    // Expanded arrows follow the options, so they depend on the frame computed above. In a strip
    // 500 wide with options 276 wide from x 112, they start at 112 - 31 - 14 = 67 and 388 + 14 =
    // 402; unexpanded they start at 0 and 469.
    if (w && w->isExpanded()) {
        _prevButtonFrame = {{_pageControlFrame.origin.x - kButtonSide - kExpandedArrowGap, y}, _controlButtonSize};
        _nextButtonFrame = {{GFRectGetMaxX(_pageControlFrame) + kExpandedArrowGap, y}, _controlButtonSize};
    } else {
        _prevButtonFrame = {{0, y}, _controlButtonSize};
        _nextButtonFrame = {{W - kButtonSide, y}, _controlButtonSize};
    }
}

// The inherited geometry comes first because its size is what the children are placed in. It is
// returned unchanged; the frames are a side effect, read later by layoutGeometryForLayout. Without
// a geometry they are placed in a zero size.
Ref<RVDLayoutGeometry> HXWInteractiveImageRadioPanelLayout::impl_computeLayoutGeometry() {
    Ref<RVDLayoutGeometry> inherited =
        obSendSuper<Ref<RVDLayoutGeometry>>(this, obClassOf<HXWContainerLayout>(), OB_SEL("computeLayoutGeometry"));
    placeChildren(inherited ? inherited->frame().size : GFSizeZero);
    return inherited;
}

// Children that are not of the RVDLayout type are left out.
std::vector<Ref<RVDLayout>> HXWInteractiveImageRadioPanelLayout::dependentLayouts() const {
    std::vector<Ref<RVDLayout>> out;
    for (const Ref<RVDAbstractLayout>& child : children())
        if (auto* l = dynamic_cast<RVDLayout*>(child.get())) out.emplace_back(l);
    return out;
}

// Only hands out frames that placeChildren has stored; before the first geometry pass they are
// zero rectangles. A child that is no control, or has an unknown tag, gets null.
Ref<RVDLayoutGeometry> HXWInteractiveImageRadioPanelLayout::layoutGeometryForLayout(RVDLayout* child) {
    auto* control = dynamic_cast<HXWControl*>(child);
    if (!control) return nullptr;
    switch (control->tag()) {
    case kPreviousButtonTag: return RVDLayoutGeometry::makeWithFrame(_prevButtonFrame);
    case kNextButtonTag: return RVDLayoutGeometry::makeWithFrame(_nextButtonFrame);
    case kPageControlTag: return RVDLayoutGeometry::makeWithFrame(_pageControlFrame);
    default: return nullptr;
    }
}

void HXWInteractiveImageRadioPanelLayout::obRegister(OBRegistry& r) {
    using C = HXWInteractiveImageRadioPanelLayout;
    r.def<C, HXWContainerLayout>("HXWInteractiveImageRadioPanelLayout")
        .factory([] { return Ref<OBObject>(adopt(new HXWInteractiveImageRadioPanelLayout())); })
        .adopts("RVDLayoutGeometryProvider")
        .adopts("HXWControl")
        .dispatched("additionalLayouts", &C::impl_additionalLayouts)
        .dispatched("computeLayoutGeometry", &C::impl_computeLayoutGeometry)
        .exposed("layoutGeometryForLayout:", &C::layoutGeometryForLayout)
        .exposed("dependentLayouts", &C::dependentLayouts)
        .exposed("pageControl", &C::pageControl)
        .exposed("totalCallouts", &C::totalCallouts)
        .exposed("maxCalloutFrameWidth", &C::maxCalloutFrameWidth)
        .exposed("navigationArrowSize", &C::navigationArrowSize)
        .exposed("controlButtonSize", &C::controlButtonSize)
        .exposed("nextButtonFrame", &C::nextButtonFrame)
        .exposed("prevButtonFrame", &C::prevButtonFrame)
        .exposed("pageControlFrame", &C::pageControlFrame)
        .exposed("tag", &C::tag)
        .exposed("setTag:", &C::setTag)
        .exposed("index", &C::index)
        .exposed("setIndex:", &C::setIndex);
}
