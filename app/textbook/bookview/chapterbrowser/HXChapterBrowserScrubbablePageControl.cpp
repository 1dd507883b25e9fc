/*
 * Lays out the dots, turns pages into dots and points into pages, and follows a finger along the
 * row. setNumberOfPages derives _dotWidth, _leftMargin and the layers in _indicators, and the
 * mappings depend on them, so the count has to be set before a page can be. Setting the count or
 * the page is silent; touches and p_updateWithNewPageIndex_animated also send value changed. The
 * ring is placed as soon as a dot is selected, the dots at the next layout. One scrub runs from
 * begin through continue to end or cancel, sharing _startingPage, _dragging and the fidget
 * resolver.
 */
#include "HXChapterBrowserScrubbablePageControl.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFPath.h"
#include "platform/frameworks/rvreading/app/RVKFidgetResolver.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXShapeLayer.h"
#include "platform/ui/UXTouch.h"
#include "platform/ui/UXTransaction.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(HXChapterBrowserScrubbablePageControl);

namespace {
using C = HXChapterBrowserScrubbablePageControl;
// Given to the assertion handler as the file name; the test compares it literally.
constexpr const char* kSource = "Classes/HXChapterBrowserScrubbablePageControl";
constexpr double kFidgetThreshold = 0.02;
constexpr GFFloat kDotSize = 6;
constexpr GFFloat kRingSize = 22;

// The corners (0, 0), (0, 7) and (6, 3.5) fill exactly the 6 by 7 bounds that p_layerForPageIndex
// gives the layer.
Ref<GFPath> playTriangle() {
    Ref<GFPath> path = GFPath::make();
    path->moveToPoint({0, 0});
    path->addLineToPoint({0, 7});
    path->addLineToPoint({6, 3.5});
    path->addLineToPoint({0, 0});
    path->closeSubpath();
    return path;
}
}  // namespace

Ref<C> C::make(GFRect frame) { return makeWithFrame<C>(frame); }
// Constructor and destructor are defined here because the header only forward-declares UXLayer and
// RVKFidgetResolver, which the Ref members hold.
C::HXChapterBrowserScrubbablePageControl() = default;
C::~HXChapterBrowserScrubbablePageControl() = default;

// The resolver doubles as the mark that the parts exist. The superclass is called before that
// check, so a repeated call still hands on its frame.
void C::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXControl>(), OB_SEL("initWithFrame:"), frame);
    // Made by name, a view is sent this once more: its parts are made only the first time.
    if (_fidgetResolver) return;
    _currentPage = NotFound;
    _currentPageIndicatorIndex = NotFound;
    _fidgetResolver = RVKFidgetResolver::makeWithFidgetThreshold(kFidgetThreshold);
    setNeedsLayout();
    setAutoresizingMask(UXViewAutoresizingFlexibleWidth);
}

void C::setFirstDotSpecialRendering(bool on) {
    if (on == _firstDotSpecialRendering) return;
    _firstDotSpecialRendering = on;
    // With no dots yet the flag is enough: resizeIndicators will ask for the first layer in the
    // right look.
    if (_indicators.empty()) return;
    Ref<UXLayer> first = p_layerForPageIndex(0);
    // The new layer takes over the old one's position and its place among the sublayers, so it
    // needs no layout pass and stays below the ring.
    first->setPosition(_indicators[0]->position());
    layer()->replaceSublayer_with(_indicators[0].get(), first.get());
    _indicators[0] = std::move(first);
}

// impl_beginTracking resets whichever resolver is set, so values it was given before a scrub do
// not count in it.
void C::setFidgetResolver(RVKFidgetResolver* resolver) { _fidgetResolver = Ref<RVKFidgetResolver>(resolver); }

// Fits the row to the width. With 300 points, 10 pages would get 30 each, cut to 27, which leaves
// a margin of 15; 40 pages would get 7.5, raised to 15, so only 20 dots fit. The current page is
// kept where possible, and no value changed is sent.
void C::setNumberOfPages(uint64_t count) {
    if (count == _numberOfPages) return;
    const GFRect b = bounds();
    // Written as a negated comparison so that NaN is caught too. After the report the work goes on
    // with a usable width, or with 0.
    if (!(b.size.width > 0) || !(b.size.height > 0))
        RVUAssertionHandler::currentHandler()->handleFailureInFunction_file_lineNumber_description(
            "-[HXChapterBrowserScrubbablePageControl setNumberOfPages:]", kSource, __LINE__,
            "can't limit the number of dots without a valid frame");
    // Stored before the page is adjusted below, because p_setCurrentPage clamps against it.
    _numberOfPages = count;
    const double width = std::isfinite(b.size.width) && b.size.width > 0 ? b.size.width : 0;
    // No pages give no dots; the width is kept at its widest so nothing divides by zero.
    const double perPage = count ? width / double(count) : kMaximumDotWidth;
    // Truncated to whole points: 320 points for 12 pages give 26.67, so 26, and the 8 points left
    // over become a margin of 4 on each side.
    _dotWidth = uint64_t(std::clamp<double>(perPage, kMinimumDotWidth, kMaximumDotWidth));
    // At least one dot is allowed even at width 0; the margin then comes out negative, at -7.5 for
    // a 15 point dot.
    const uint64_t fit = std::max<uint64_t>(1, uint64_t(width / double(_dotWidth)));
    const uint64_t visible = std::min(fit, count);
    _leftMargin = (width - double(visible) * double(_dotWidth)) / 2;
    resizeIndicators(size_t(visible));
    if (count == 0) {
        _currentPage = NotFound;
    } else if (_currentPage != NotFound && _currentPage > count - 1) {
        // Page 8 of 10 becomes page 4 when 5 pages remain; the call also moves the ring.
        setCurrentPage(count - 1);
    } else if (_currentPage != NotFound) {
        // The same page may stand on another dot now.
        _selectDotAtIndex_animated(dotIndexForPage(_currentPage), false);
    }
    setNeedsLayout();
}

// Adds or drops dots at the end only, so those that stay keep their layers. New dots have no
// position until impl_layoutSubviews runs, which is why the caller asks for layout.
void C::resizeIndicators(size_t visibleDots) {
    while (_indicators.size() > visibleDots) {
        _indicators.back()->removeFromSuperlayer();
        _indicators.pop_back();
    }
    while (_indicators.size() < visibleDots) {
        Ref<UXLayer> dot = p_layerForPageIndex(_indicators.size());
        layer()->addSublayer(dot.get());
        _indicators.push_back(std::move(dot));
    }
    // The ring stays above the dots made after it.
    if (_currentPageIndicator && !_indicators.empty()) {
        _currentPageIndicator->removeFromSuperlayer();
        layer()->addSublayer(_currentPageIndicator.get());
    }
}

// A new width needs a new row even though the count is the same. Zeroing the field directly gets
// past the early return in setNumberOfPages without clearing the current page, as
// setNumberOfPages(0) would. A control without pages returns there at once, so an empty frame is
// not reported for it.
void C::impl_setFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXControl>(), OB_SEL("setFrame:"), frame);
    const uint64_t count = _numberOfPages;
    _numberOfPages = 0;
    setNumberOfPages(count);
}

Ref<UXLayer> C::p_layerForPageIndex(uint64_t index) const {
    Ref<GFColor> white = GFColor::makeGray(1, 1);
    if (_firstDotSpecialRendering && index == 0) {
        // A play sign pointing right: the book opens with a movie.
        Ref<UXShapeLayer> triangle = UXShapeLayer::make();
        triangle->setBounds({{0, 0}, {6, 7}});
        triangle->setFillColor(white);
        triangle->setPath(playTriangle());
        triangle->setAffineTransform(GFAffineTransformMakeTranslation(1, 0));
        return triangle;
    }
    Ref<UXLayer> dot = UXLayer::make();
    dot->setBounds({{0, 0}, {kDotSize, kDotSize}});
    dot->setBackgroundColor(white);
    dot->setCornerRadius(kDotSize / 2);
    return dot;
}

// A corner radius of half the size makes the square layer a circle, here as for the dots.
Ref<UXLayer> C::p_layerForSelectingPage() const {
    Ref<UXLayer> ring = UXLayer::make();
    ring->setBounds({{0, 0}, {kRingSize, kRingSize}});
    ring->setBorderColor(GFColor::makeGray(1, 1));
    ring->setBorderWidth(1);
    ring->setBackgroundColor(GFColor::makeGray(1, 0.3));
    ring->setCornerRadius(kRingSize / 2);
    return ring;
}

// The centre of a dot's slot, rounded to a whole point. With a margin of 15 and dots 27 wide, dot
// 2 is at 15 + 13.5 + 54 = 82.5, so 83.
GFPoint C::dotPosition(uint64_t index) const {
    const double x = _leftMargin + double(_dotWidth) / 2 + double(index) * double(_dotWidth);
    return {GFFloat(std::round(x)), kDotY};
}

void C::impl_layoutSubviews() {
    obSendSuper<void>(this, obClassOf<UXControl>(), OB_SEL("layoutSubviews"));
    if (_indicators.empty()) return;
    UXTransaction::begin();
    // Layers animate a changed position by default; a relayout has to place dots and ring at once.
    UXTransaction::setDisableActions(true);
    for (size_t i = 0; i < _indicators.size(); ++i) _indicators[i]->setPosition(dotPosition(i));
    // The index may be NotFound, or left from a longer row, so it is checked before use.
    if (_currentPageIndicator && _currentPageIndicatorIndex < _indicators.size())
        _currentPageIndicator->setPosition(dotPosition(_currentPageIndicatorIndex));
    UXTransaction::commit();
}

// With 40 pages on 20 dots, page 10 gives 10 * 20 / 40 = 5, and page 39 gives 19.5, which rounds
// to 20 and is cut to 19.
uint64_t C::dotIndexForPage(uint64_t page) const {
    if (_indicators.empty() || _numberOfPages == 0 || page >= _numberOfPages) return NotFound;
    const float exact = float(page) * float(_indicators.size()) / float(_numberOfPages);
    // Halves round up, so the last page of a row with fewer dots than pages would land one past the
    // last dot: it stands on the last dot.
    return std::min<uint64_t>(uint64_t(std::round(exact)), _indicators.size() - 1);
}

// Without pages the page becomes NotFound whatever is passed, and the ring is left alone.
void C::setCurrentPage(uint64_t page) {
    p_setCurrentPage(page);
    _selectDotAtIndex_animated(dotIndexForPage(_currentPage), false);
}

void C::p_setCurrentPage(uint64_t page) {
    _currentPage = _numberOfPages ? std::min(page, _numberOfPages - 1) : NotFound;
}

// The ring is made at the first selection, so a control whose page was never set has none.
// NotFound is larger than any row and is turned away by the same check as other indexes past the
// end.
void C::_selectDotAtIndex_animated(uint64_t index, bool animated) {
    if (index >= _indicators.size()) return;
    if (!_currentPageIndicator) {
        _currentPageIndicator = p_layerForSelectingPage();
        layer()->addSublayer(_currentPageIndicator.get());
    }
    _currentPageIndicatorIndex = index;
    UXTransaction::begin();
    UXTransaction::setAnimationDuration(kRingDuration);
    // Must come before the position changes, since the transaction's settings apply to what is
    // changed after them.
    if (!animated) UXTransaction::setDisableActions(true);
    _currentPageIndicator->setPosition(dotPosition(index));
    UXTransaction::commit();
}

// The pages share the span of the dots, not the whole width, so a scrub can reach pages that have
// no dot of their own. With 10 pages on 300 points, x = 97 gives (97 - 15) / 27 = 3.04, page 3.
// Points left of the row give the first page, points right of it the last.
uint64_t C::p_pageIndexForPoint(GFPoint point) const {
    if (_numberOfPages == 0) return NotFound;
    const double span = double(bounds().size.width) - 2 * _leftMargin;
    const double perPage = span / double(_numberOfPages);
    if (!(perPage > 0) || !std::isfinite(perPage) || !std::isfinite(point.x)) return 0;
    const double page = std::trunc((double(point.x) - _leftMargin) / perPage);
    if (!(page > 0)) return 0;
    // Compared while still a double: converting a value too large for uint64_t would be undefined.
    return page >= double(_numberOfPages - 1) ? _numberOfPages - 1 : uint64_t(page);
}

void C::p_updateWithNewPageIndex_animated(uint64_t page, bool animated) {
    // Moves within one page end here, so listeners hear of page changes and not of every touch.
    if (_numberOfPages == 0 || page == _currentPage) return;
    p_setCurrentPage(page);
    _selectDotAtIndex_animated(dotIndexForPage(_currentPage), animated);
    // Sent last, so a listener that reads the control finds the new page and ring index.
    sendActionsForControlEvents(UXControlEventValueChanged);
}

// Every touch feeds the resolver, the last one included, but only the last takes its answer. If
// the finger slips from page 6 to 7 just as it lifts, 7 is shown first and the resolver then
// brings back 6.
void C::p_updateWithTouch_animated_lastTouch(UXTouch* touch, bool animated, bool lastTouch) {
    if (!touch) return;
    uint64_t page = p_pageIndexForPoint(touch->locationInView(this));
    // NotFound means there are no pages; nothing is pushed, as it would enter the filter as a huge
    // page number.
    if (page == NotFound) return;
    _fidgetResolver->pushValue(double(page));
    if (lastTouch) page = uint64_t(_fidgetResolver->nonFidgetValue());
    p_updateWithNewPageIndex_animated(page, animated);
}

// If the superclass declines the touch, the scrub state stays untouched. The first touch animates,
// so the ring slides to the finger.
bool C::impl_beginTracking(UXTouch* touch, UXEvent* event) {
    if (!obSendSuper<bool>(this, obClassOf<UXControl>(), OB_SEL("beginTrackingWithTouch:withEvent:"), touch, event))
        return false;
    _startingPage = _currentPage;
    // Each scrub is filtered on its own: the last drag's values say nothing about this one.
    _fidgetResolver->reset();
    p_updateWithTouch_animated_lastTouch(touch, true, false);
    return true;
}

// Only movement counts as dragging. The ring follows without animation, or it would trail behind
// the finger.
bool C::impl_continueTracking(UXTouch* touch, UXEvent*) {
    _dragging = true;
    p_updateWithTouch_animated_lastTouch(touch, false, false);
    return true;
}

void C::impl_endTracking(UXTouch* touch, UXEvent*) {
    // After a drag the ring slides to the settled page. _dragging is cleared only afterwards, so a
    // listener called from here still sees a drag under way.
    p_updateWithTouch_animated_lastTouch(touch, _dragging, true);
    _dragging = false;
}

// The page stays where the scrub left it. If that is not where it began, value changed is sent
// once more, this time with _dragging already false.
void C::impl_cancelTracking(UXEvent*) {
    _dragging = false;
    if (_currentPage != _startingPage) sendActionsForControlEvents(UXControlEventValueChanged);
}

// The dispatched names must match the selectors that the impl_ methods pass to obSendSuper, so
// that a call by name enters here and then goes on to UXControl.
void C::obRegister(OBRegistry& r) {
    r.def<C, UXControl>("HXChapterBrowserScrubbablePageControl")
        .factory([] { return Ref<OBObject>(C::make()); })
        .ivar("_indicators", &C::_indicators)
        .ivar("_currentPageIndicator", &C::_currentPageIndicator)
        .ivar("_currentPageIndicatorIndex", &C::_currentPageIndicatorIndex)
        .ivar("_startingPage", &C::_startingPage)
        .ivar("_dotWidth", &C::_dotWidth)
        .ivar("_leftMargin", &C::_leftMargin)
        .ivar("_dragging", &C::_dragging)
        .ivar("_firstDotSpecialRendering", &C::_firstDotSpecialRendering)
        .ivar("_fidgetResolver", &C::_fidgetResolver)
        .ivar("_numberOfPages", &C::_numberOfPages)
        .ivar("_currentPage", &C::_currentPage)
        .property("numberOfPages", &C::numberOfPages, &C::setNumberOfPages)
        .property("currentPage", &C::currentPage, &C::setCurrentPage)
        .property("firstDotSpecialRendering", &C::firstDotSpecialRendering, &C::setFirstDotSpecialRendering)
        .property("fidgetResolver", &C::fidgetResolver, &C::setFidgetResolver)
        .exposed("isDragging", &C::isDragging)
        .exposed("setDragging:", &C::setDragging)
        .exposed("p_setCurrentPage:", &C::p_setCurrentPage)
        .exposed("p_pageIndexForPoint:", &C::p_pageIndexForPoint)
        .exposed("p_updateWithNewPageIndex:animated:", &C::p_updateWithNewPageIndex_animated)
        .exposed("p_updateWithTouch:animated:lastTouch:", &C::p_updateWithTouch_animated_lastTouch)
        .exposed("p_layerForPageIndex:", &C::p_layerForPageIndex)
        .exposed("p_layerForSelectingPage", &C::p_layerForSelectingPage)
        .exposed("_selectDotAtIndex:animated:", &C::_selectDotAtIndex_animated)
        .dispatched("initWithFrame:", &C::impl_initWithFrame)
        .dispatched("setFrame:", &C::impl_setFrame)
        .dispatched("layoutSubviews", &C::impl_layoutSubviews)
        .dispatched("beginTrackingWithTouch:withEvent:", &C::impl_beginTracking)
        .dispatched("continueTrackingWithTouch:withEvent:", &C::impl_continueTracking)
        .dispatched("endTrackingWithTouch:withEvent:", &C::impl_endTracking)
        .dispatched("cancelTrackingWithEvent:", &C::impl_cancelTracking);
}
