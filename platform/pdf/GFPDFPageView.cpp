/*
 * Draws one PDF page, turns drags and taps into selection changes or annotation taps, and picks
 * the pixel density of its backing store. Touches go through pageToViewTransform into page space,
 * while impl_drawRect builds the same mapping on the context, so the two must change together.
 * Setters store their value and mark the view for display. shownDrawingScale feeds both
 * redrawAtShownScale, which asks for a new drawing, and displayLayer, which adjusts the scale just
 * before one. The initializer has to run before taps, drawing or a change of superview, which use
 * _annotations without a check.
 */
#include "GFPDFPageView.h"

#include "GFPDFAnnotationController.h"
#include "GFPDFSelection.h"
#include "GFPDFViewPage.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFContext.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXPanGestureRecognizer.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXTapGestureRecognizer.h"
#include "platform/ui/UXWindow.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(GFPDFPageView);

namespace {

// A shown scale this close to the drawn one is not worth drawing the page again for.
constexpr GFFloat kRedrawTolerance = 1.0 / 256;

// Points of the view to points of the screen, along the axis that stretches more.
GFFloat zoomToScreen(const UXLayer& layer) {
    const GFAffineTransform t = layer.transformToScreen().affinePart();
    // Each hypot is the length a unit step along one axis gets on the screen, so a rotation does
    // not disturb the result: a quarter turn at double size has a = 0, b = 2 and still gives 2.
    const GFFloat zoom = std::max(std::hypot(t.a, t.b), std::hypot(t.c, t.d));
    return std::isfinite(zoom) ? zoom : 0;
}

UXScrollView* enclosingScrollView(const UXView* view) {
    for (UXView* v = view->superview(); v; v = v->superview())
        if (auto* scroll = dynamic_cast<UXScrollView*>(v)) return scroll;
    return nullptr;
}

}  // namespace

Ref<GFPDFPageView> GFPDFPageView::makeWithFrame_page(GFRect frame, Ref<GFPDFViewPage> page) {
    auto view = makeWithFrame<GFPDFPageView>(frame);
    view->setPage(std::move(page));
    return view;
}

void GFPDFPageView::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("initWithFrame:"), frame);
    _annotations = GFPDFAnnotationController::makeWithPageView(this);
    // The recognizers call back by selector, so these names must match the ones registered in
    // obRegister.
    _pan = UXGestureRecognizer::makeWithTarget_action<UXPanGestureRecognizer>(this, OB_SEL("handlePan:"));
    _tap = UXGestureRecognizer::makeWithTarget_action<UXTapGestureRecognizer>(this, OB_SEL("handleTap:"));
    addGestureRecognizer(_pan.get());
    addGestureRecognizer(_tap.get());
}

void GFPDFPageView::setPage(Ref<GFPDFViewPage> page) {
    _page = std::move(page);
    // Selection and highlights belong to the page being replaced. The selection is cleared
    // directly, not through setCurrentSelection, so the delegate gets no message.
    _selection = nullptr;
    _searchHighlights.clear();
    setNeedsDisplay();
}

void GFPDFPageView::setDisplayBox(GFPDFBox box) {
    _box = box;
    setNeedsDisplay();
}

GFPDFPageViewDelegate* GFPDFPageView::delegate() const {
    auto held = _delegate.lock();
    return held ? held.view : nullptr;
}

void GFPDFPageView::setBackingColor(Ref<GFColor> color) {
    _backingColor = std::move(color);
    setNeedsDisplay();
}

void GFPDFPageView::setCurrentSelection(Ref<GFPDFSelection> selection) {
    // A selection made on another page counts as none, which clears the current one.
    if (selection && selection->page() != _page) selection = nullptr;
    // A drag can produce the same selection many times over; an equal one, or clearing when
    // nothing is selected, ends here without a redraw or a delegate message.
    if (selection == _selection || (selection && _selection && selection->isEqual(_selection.get()))) return;
    _selection = std::move(selection);
    setNeedsDisplay();
    if (_delegate.respondsToSelector(OB_SEL("pageViewSelectionDidChange:")))
        if (auto d = _delegate.lock()) d->pageViewSelectionDidChange(this);
}

void GFPDFPageView::setSearchHighlights(std::vector<Ref<GFPDFSelection>> selections) {
    // Matches from a whole document may be passed in; just those of this page are kept. Dropping
    // nulls here lets impl_drawRect dereference each entry.
    std::erase_if(selections, [&](const Ref<GFPDFSelection>& s) { return !s || s->page() != _page; });
    _searchHighlights = std::move(selections);
    setNeedsDisplay();
}

GFAffineTransform GFPDFPageView::pageToViewTransform() const {
    GFRect b = bounds();
    // Without a page, points and rectangles convert to themselves.
    if (!_page) return GFAffineTransformIdentity;
    // The page's fitting is worked out y up; the view's space grows down.
    GFAffineTransform up = _page->transformForBox_inRect(_box, GFRectMake(0, 0, b.size.width, b.size.height));
    // Flips about the bottom edge: with bounds at 0, 0 and a height of 480, y 0 goes to 480 and y
    // 480 to 0.
    return GFAffineTransformConcat(up, GFAffineTransformMake(1, 0, 0, -1, b.origin.x, b.origin.y + b.size.height));
}

GFPoint GFPDFPageView::convertPointToPage(GFPoint viewPoint) const {
    return GFPointApplyAffineTransform(viewPoint, GFAffineTransformInvert(pageToViewTransform()));
}

GFRect GFPDFPageView::convertRectFromPage(GFRect pageRect) const {
    return GFRectApplyAffineTransform(pageRect, pageToViewTransform());
}

void GFPDFPageView::handlePan(UXPanGestureRecognizer* pan) {
    if (!_page) return;
    GFPoint at = pan->locationInView(this);
    if (pan->state() == UXGestureRecognizerStateBegan) {
        GFPoint moved = pan->translationInView(this);
        // The finger may have travelled before the pan is recognized, so the translation is taken
        // off to find where it went down: at 110 after moving 10, the start is 100.
        _dragStart = {at.x - moved.x, at.y - moved.y};
    }
    // A cancelled pan matches none of these states and leaves the last selection in place.
    if (pan->state() == UXGestureRecognizerStateBegan || pan->state() == UXGestureRecognizerStateChanged ||
        pan->state() == UXGestureRecognizerStateEnded)
        setCurrentSelection(_page->selectionFromPoint_toPoint(convertPointToPage(_dragStart), convertPointToPage(at)));
}

void GFPDFPageView::handleTap(UXTapGestureRecognizer* tap) {
    if (!_page || tap->state() != UXGestureRecognizerStateEnded) return;
    // The annotations get the tap first; one they handle leaves the selection alone.
    if (_annotations->handleTapAtPagePoint(convertPointToPage(tap->locationInView(this)))) return;
    clearSelection();
}

void GFPDFPageView::fillSelection(GFContext* context, const GFPDFSelection& selection) const {
    // The rectangles are in page space, so the caller must have set up the page transform, the
    // colour and the blend mode.
    context->fillRects(selection.selectionsByLine());
}

void GFPDFPageView::impl_drawRect(GFRect) {
    GFContext* c = UXGraphicsGetCurrentContext();
    if (!c || !_page) return;
    GFRect b = bounds();
    c->saveGState();
    if (_backingColor) {
        // Filled before the flip below, because b is in the view's own coordinates.
        c->setFillColor(_backingColor);
        c->fillRect(b);
    }
    // Into a y-up space over the bounds, where the page is fitted.
    c->translateCTM(b.origin.x, b.origin.y + b.size.height);
    c->scaleCTM(1, -1);
    GFRect area = GFRectMake(0, 0, b.size.width, b.size.height);
    _page->drawWithBox_inRect_toContext(_box, area, c);
    // Joined only after the page is drawn, since that call is given the area and does its own
    // fitting. Masks, highlights and selection are in page space and need it.
    c->concatCTM(_page->transformForBox_inRect(_box, area));
    _annotations->drawMasksInContext(c);
    // Multiplying tints white paper and leaves black text black, so the fills can go over the
    // page. The blend mode ends with restoreGState.
    c->setBlendMode(GFBlendMode::Multiply);
    c->setFillColor(GFColor::makeRGB(1, 0.93, 0, 1));  // search matches
    for (const auto& s : _searchHighlights) fillSelection(c, *s);
    if (_selection) {
        c->setFillColor(GFColor::makeRGB(0.7, 0.82, 1, 1));
        fillSelection(c, *_selection);
    }
    c->restoreGState();
}

GFFloat GFPDFPageView::boundedDrawingScale(GFFloat shown, GFSize bounds, GFFloat cap) {
    // Zero sides or areas skip their limits below, which avoids dividing by zero.
    const GFFloat side = std::max(bounds.width, bounds.height), area = bounds.width * bounds.height;
    GFFloat most = std::isfinite(cap) && cap > 0 ? cap : 1;
    if (side > 0) most = std::min(most, (GFPDFViewPage::maximumPixelSide - 1) / side);
    // Pixels grow with the square of the scale, hence the roots: 768 x 1024 points in a budget of
    // 2^26 pixels allow about 9.24, so a wanted scale of 20 comes down to that.
    if (area > 0) most = std::min({most, std::sqrt(GFPDFViewPage::maximumPixelCount / area), std::sqrt(maximumBackingPixels / area)});
    const GFFloat wanted = std::isfinite(shown) ? shown : most;
    // The floor is applied last, so it wins over a lower limit.
    return std::max(minimumDrawingScale, std::min(wanted, most));
}

GFFloat GFPDFPageView::shownDrawingScale() const {
    UXWindow* shownIn = window();
    if (!shownIn) return 0;
    const GFFloat screen = shownIn->screen()->scale();
    const UXScrollView* scroll = enclosingScrollView(this);
    // On a screen of scale 2 with a maximum zoom of 32 the cap is 64. A maximum zoom below 1 does
    // not pull it under the screen's scale.
    const GFFloat cap = screen * std::max<GFFloat>(1, scroll ? scroll->maximumZoomScale() : 1);
    return boundedDrawingScale(screen * zoomToScreen(*layer()), bounds().size, cap);
}

bool GFPDFPageView::redrawAtShownScale() {
    const GFFloat shown = shownDrawingScale(), drawn = contentScaleFactor();
    // Written as a negation so that a NaN is turned away along with the 0 of a view out of a
    // window. The tolerance is relative: drawn at 2, differences up to about 0.008 are ignored.
    if (!(shown > 0) || std::fabs(shown - drawn) <= drawn * kRedrawTolerance) return false;
    setContentScaleFactor(shown);
    return true;
}

void GFPDFPageView::displayLayer(UXLayer* drawn) {
    // The scale has to be set before the base class draws, or the backing store would be made at
    // the old one. Any difference counts here, as a drawing is under way anyway.
    if (drawn == layer())
        if (const GFFloat shown = shownDrawingScale(); shown > 0 && shown != drawn->contentsScale()) drawn->setContentsScale(shown);
    UXView::displayLayer(drawn);
}

// On removal superview() is null, so the controller is given a null layer and stops pointing at
// the old host's.
void GFPDFPageView::impl_didMoveToSuperview() {
    // The controller draws on the host's surface.
    _annotations->setDrawingLayer(superview() ? superview()->layer() : nullptr);
}

void GFPDFPageView::obRegister(OBRegistry& r) {
    r.def<GFPDFPageView, UXView>("GFPDFPageView")
        .exposed("handlePan:", &GFPDFPageView::handlePan)
        .exposed("handleTap:", &GFPDFPageView::handleTap)
        .exposed("clearSelection", &GFPDFPageView::clearSelection)
        .exposed("clearSearchHighlights", &GFPDFPageView::clearSearchHighlights)
        .exposed("page", &GFPDFPageView::page)
        .method("delegate", std::function<Ref<OBObject>(OBObject*)>([](OBObject* self) {
                    // Gives the delegate as the object that was set, where delegate() gives its
                    // GFPDFPageViewDelegate interface.
                    return static_cast<GFPDFPageView*>(self)->_delegate.object();
                }))
        .exposed("convertPointToPDFPageSpace:", &GFPDFPageView::convertPointToPage)
        .exposed("convertRectFromPDFPageSpace:", &GFPDFPageView::convertRectFromPage)
        .exposed("redrawAtShownScale", &GFPDFPageView::redrawAtShownScale)
        .exposed("displayLayer:", &GFPDFPageView::displayLayer)
        .dispatched("initWithFrame:", &GFPDFPageView::impl_initWithFrame)
        .dispatched("drawRect:", &GFPDFPageView::impl_drawRect)
        .dispatched("didMoveToSuperview", &GFPDFPageView::impl_didMoveToSuperview);
}
