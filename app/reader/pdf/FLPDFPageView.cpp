/*
 * Draws a PDF page under its document's lock and turns gestures on it into delegate messages. A
 * gesture's point is taken in view space and, where the page is asked, converted to page space;
 * rectangles going back out are converted to view space. Delegate messages are optional, so each
 * is sent only after a check that the delegate answers it. Link highlights and the background
 * image are subviews built on demand and laid over or under the drawing. The selectors bound in
 * obRegister are what the gesture recognizers and the runtime call.
 */
#include "app/reader/pdf/FLPDFPageView.h"

#include "app/reader/pdf/UXTextHighlightView.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFPath.h"
#include "platform/pdf/GFPDFAnnotation.h"
#include "platform/pdf/GFPDFAnnotationController.h"
#include "platform/pdf/GFPDFDocument.h"
#include "platform/pdf/GFPDFPage.h"
#include "platform/pdf/GFPDFSelection.h"
#include "platform/pdf/GFPDFViewPage.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXLongPressGestureRecognizer.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXTapGestureRecognizer.h"

OB_REGISTERS(FLPDFPageView);

namespace {

// Used twice: as the growth on each side of the rectangle, and again as the amount added to the
// grown size for the corner radii.
constexpr GFFloat kLinkHighlightOutset = 3;
constexpr float kLinkHighlightCornerRadius = 3;

}  // namespace

Ref<FLPDFPageView> FLPDFPageView::makeWithFrame_page(GFRect frame, Ref<GFPDFViewPage> page) {
    Ref<FLPDFPageView> view = makeWithFrame<FLPDFPageView>(frame);
    view->setPage(std::move(page));
    return view;
}

void FLPDFPageView::impl_initWithFrame(GFRect frame) {
    // The platform initializer runs first, because the loop below looks for the recognizers it has
    // installed.
    obSendSuper<void>(this, obClassOf<GFPDFPageView>(), OB_SEL("initWithFrame:"), frame);
    _doubleTap = UXGestureRecognizer::makeWithTarget_action<UXTapGestureRecognizer>(this, OB_SEL("handleDoubleTap:"));
    _doubleTap->setNumberOfTapsRequired(2);
    _longPress = UXGestureRecognizer::makeWithTarget_action<UXLongPressGestureRecognizer>(this, OB_SEL("handleLongPress:"));
    // The platform view's single tap waits for the double tap to fail.
    for (const Ref<UXGestureRecognizer>& g : gestureRecognizers())
        if (auto* tap = dynamic_cast<UXTapGestureRecognizer*>(g.get())) tap->requireGestureRecognizerToFail(_doubleTap.get());
    // Added only after the loop: the double tap is a tap recognizer too, and would otherwise be
    // found there and made to wait for its own failure.
    addGestureRecognizer(_doubleTap.get());
    addGestureRecognizer(_longPress.get());
}

void FLPDFPageView::setDocumentEntry(Ref<DXPdfCacheObject> entry) {
    // The shown page's own document first: the entry may hold a newer one of the same file.
    Ref<GFPDFViewDocument> document = page() ? page()->document() : nullptr;
    // The page's document wins, then the entry's, then null. The choice is made at this call, so a
    // page set later does not change _document until an entry is set again.
    _document = document ? document : entry ? entry->document() : nullptr;
    // Moved last, since the line above still reads the entry.
    _documentEntry = std::move(entry);
}

// The result must be kept in a named variable for as long as the document is read; a discarded one
// unlocks at once. The mutex is recursive, so a handler holding it may call code that locks again
// on the same thread. The lock does not own the mutex, whose owner has to outlive it.
std::unique_lock<std::recursive_mutex> FLPDFPageView::lockDocument() const {
    // The page's own document: the entry set may be an older one of the same file, another document.
    if (const Ref<GFPDFViewPage>& shown = page()) return std::unique_lock(shown->pdfPage()->document()->lock());
    // With neither page nor entry the returned lock has no mutex and holds nothing, and callers
    // can still let it go out of scope.
    return _documentEntry ? std::unique_lock(_documentEntry->lock()) : std::unique_lock<std::recursive_mutex>();
}

// Two references are set: the platform view's, for its own messages, and the weak typed one used
// for the messages of FLPDFPageViewDelegate. Calling setDelegate alone would leave the second as
// it was.
void FLPDFPageView::setPageDelegate(OBObject* delegate) {
    setDelegate(delegate);
    _pageDelegate.set(delegate);
}

// Built on the first call, so callers that only want to know whether it exists use
// hasBackgroundView. Drawing the page hides it, and this class does not show it again.
UXImageView* FLPDFPageView::backgroundView() {
    if (!_backgroundView) {
        _backgroundView = UXImageView::make(bounds());
        _backgroundView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
        _backgroundView->setContentMode(UXViewContentModeScaleToFill);
        insertSubview_atIndex(_backgroundView.get(), 0);
    }
    return _backgroundView.get();
}

void FLPDFPageView::impl_setFrame(GFRect frame) {
    // Runs before the shadow path is made, so that bounds() already has the new size.
    obSendSuper<void>(this, obClassOf<GFPDFPageView>(), OB_SEL("setFrame:"), frame);
    // The page casts its shadow from a plain rectangle, not from what it draws.
    layer()->setShadowPath(GFPath::makeWithRect(bounds()));
}

Ref<UXColor> FLPDFPageView::tapLinkHighlightColor() {
    // The .0 matters: 26 / 255 in integers would be 0, while 26 / 255.0 is about 0.102.
    return UXColor::colorWithRed_green_blue_alpha(26 / 255.0, 26 / 255.0, 26 / 255.0, 0.3);
}

// Gives the existing highlight or a new one with default looks. It is not yet in the view and has
// an empty frame; highlightRect_withColor_andBorderColor adds and places it.
UXTextHighlightView* FLPDFPageView::_createDefaultHighlightView() {
    if (!_linkHighlightView) {
        _linkHighlightView = makeWithFrame<UXTextHighlightView>(GFRectZero);
        _linkHighlightView->setOpaque(false);
        _linkHighlightView->setCornerRadius(kLinkHighlightCornerRadius);
        _linkHighlightView->setColor(tapLinkHighlightColor());
    }
    return _linkHighlightView.get();
}

void FLPDFPageView::clearLinkHighlight() {
    if (!_linkHighlightView) return;
    _linkHighlightView->removeFromSuperview();
    // Dropping the reference makes the next highlight a new view, so no colour or radius carries
    // over from the last one.
    _linkHighlightView = nullptr;
}

void FLPDFPageView::highlightRect_withColor_andBorderColor(GFRect rect, Ref<UXColor> color, Ref<UXColor> borderColor) {
    clearLinkHighlight();
    // Standardized first, so a negative width or height becomes positive before the growth. For
    // (10, 20, 30, 40) the result is (7, 17, 36, 46).
    GFRect grown = GFRectInset(GFRectStandardize(rect), -kLinkHighlightOutset, -kLinkHighlightOutset);
    UXTextHighlightView* highlight = _createDefaultHighlightView();
    addSubview(highlight);
    bringSubviewToFront(highlight);
    // Taken from the grown size: 36 × 46 gives radii of 39 × 49.
    const GFSize radius{grown.size.width + kLinkHighlightOutset, grown.size.height + kLinkHighlightOutset};
    highlight->setCornerRadii({radius, radius, radius, radius});
    highlight->setColor(std::move(color));
    highlight->setBorderColor(std::move(borderColor));
    highlight->setFrame(grown);
}

GFRect FLPDFPageView::rectForPDFPageRect(GFRect pageRect) const { return convertRectFromPage(pageRect); }

// Tests the lines of each highlight one by one, so a match that wraps does not claim the space
// between its pieces. Where highlights overlap, the first in the list wins.
Ref<GFPDFSelection> FLPDFPageView::searchHighlightAtPoint(GFPoint viewPoint) const {
    const GFPoint at = convertPointToPage(viewPoint);
    for (const Ref<GFPDFSelection>& s : searchHighlights())
        for (const GFRect& line : s->selectionsByLine())
            if (GFRectContainsPoint(line, at)) return s;
    return nullptr;
}

// Takes no lock itself; handleDoubleTap holds the document around the call.
GFRect FLPDFPageView::rectOfInterestAtPoint(GFPoint viewPoint) const {
    const GFRect b = bounds();
    // Centred on the point and not clipped to the view: in a 300 × 600 view the point (150, 300)
    // gives (100, 200, 100, 200), and (0, 0) gives an origin of (-50, -100).
    const GFRect third = GFRectMake(viewPoint.x - b.size.width / 6, viewPoint.y - b.size.height / 6, b.size.width / 3,
                                    b.size.height / 3);
    if (!page()) return third;
    const uint64_t index = page()->characterIndexAtPoint(convertPointToPage(viewPoint));
    // One character is enough as a seed, as the selection is then stretched to its whole line.
    Ref<GFPDFSelection> line = index == uint64_t(OBNotFound) ? nullptr : page()->selectionForRange(OBMakeRange(index, 1));
    if (!line) return third;
    line->extendSelectionToLineBoundaries();
    const GFRect box = line->boundsForPage(page().get());
    return GFRectIsNull(box) ? third : convertRectFromPage(box);
}

void FLPDFPageView::viewWillZoom() {
    // Asks first whether the message is answered, then locks the weak reference so the delegate
    // stays alive through the call; one already gone is skipped.
    if (_pageDelegate.respondsToSelector(OB_SEL("viewWillZoom")))
        if (auto d = _pageDelegate.lock()) d->viewWillZoom();
}

void FLPDFPageView::hostViewDidScroll() { annotationController()->hostViewDidScroll(); }

void FLPDFPageView::impl_drawRect(GFRect rect) {
    {
        // The inner scope lets go of this hold before the delegate is told, so its work does not
        // keep other readers of the document waiting.
        auto held = lockDocument();
        obSendSuper<void>(this, obClassOf<GFPDFPageView>(), OB_SEL("drawRect:"), rect);
    }
    // The page is drawn now: its preloaded image, a subview over the drawing, would only blur it.
    if (_backgroundView) _backgroundView->setHidden(true);
    if (_pageDelegate.respondsToSelector(OB_SEL("pageViewDidFinishRendering:")))
        if (auto d = _pageDelegate.lock()) d->pageViewDidFinishRendering(this);
}

void FLPDFPageView::handleTap(UXTapGestureRecognizer* tap) {
    if (!page() || tap->state() != UXGestureRecognizerStateEnded) return;
    auto held = lockDocument();
    const GFPoint at = tap->locationInView(this);
    // Annotations come first: a tap one of them takes neither clears the selection nor reaches the
    // delegate.
    if (annotationController()->handleTapAtPagePoint(convertPointToPage(at))) return;
    auto d = _pageDelegate.lock();
    // False without a delegate or when it does not answer the question, so by default a tap clears
    // the selection.
    const bool claimed = d && _pageDelegate.respondsToSelector(OB_SEL("pageView:shouldRecognizeTapAtPoint:")) &&
                         d->pageView_shouldRecognizeTapAtPoint(this, at);
    if (!claimed) clearSelection();
    // Sent whether or not the tap was claimed; claiming only spares the selection.
    if (d && _pageDelegate.respondsToSelector(OB_SEL("pageView:didTapAtPoint:"))) d->pageView_didTapAtPoint(this, at);
}

void FLPDFPageView::handlePan(UXPanGestureRecognizer* pan) {
    {
        auto held = lockDocument();
        // The platform's selection tracking reads the page's text, hence the lock; it is released
        // before the delegate hears of the end.
        GFPDFPageView::handlePan(pan);
    }
    // A cancelled pan is not reported. The selection is not checked, so the delegate may find
    // none.
    if (pan->state() != UXGestureRecognizerStateEnded) return;
    if (_pageDelegate.respondsToSelector(OB_SEL("pageViewSelectionTrackingDidEnd:")))
        if (auto d = _pageDelegate.lock()) d->pageViewSelectionTrackingDidEnd(this);
}

// Returns the nearest ancestor that is a UXScrollView, or null; the static_cast in handleDoubleTap
// relies on this.
UXView* FLPDFPageView::enclosingScrollView() const {
    for (UXView* v = superview(); v; v = v->superview())
        if (dynamic_cast<UXScrollView*>(v)) return v;
    return nullptr;
}

void FLPDFPageView::handleDoubleTap(UXTapGestureRecognizer* tap) {
    if (!page() || tap->state() != UXGestureRecognizerStateEnded) return;
    auto d = _pageDelegate.lock();
    if (!d) return;
    auto held = lockDocument();
    auto* scroll = static_cast<UXScrollView*>(enclosingScrollView());
    // With a minimum scale of 1, a page at 1.5 is reset and one at 1 zooms in. Without a scroll
    // view it also zooms in.
    if (scroll && scroll->zoomScale() > scroll->minimumZoomScale()) {
        if (_pageDelegate.respondsToSelector(OB_SEL("pageViewResetZoom:"))) d->pageViewResetZoom(this);
    } else if (_pageDelegate.respondsToSelector(OB_SEL("pageView:zoomToRect:"))) {
        d->pageView_zoomToRect(this, rectOfInterestAtPoint(tap->locationInView(this)));
    }
}

void FLPDFPageView::handleLongPress(UXLongPressGestureRecognizer* press) {
    // Acting on the began state reports a press once, while the finger is still down.
    if (!page() || press->state() != UXGestureRecognizerStateBegan) return;
    auto held = lockDocument();
    Ref<GFPDFAnnotation> annotation = page()->annotationAtPoint(convertPointToPage(press->locationInView(this)));
    if (!annotation) return;
    if (_pageDelegate.respondsToSelector(OB_SEL("pageView:didPressAnnotation:")))
        if (auto d = _pageDelegate.lock()) d->pageView_didPressAnnotation(this, annotation.get());
}

void FLPDFPageView::obRegister(OBRegistry& r) {
    using C = FLPDFPageView;
    // The class must be defined before registerQuickSpeak can add to its builder. Selector strings
    // here have to match those given to OB_SEL, such as "handleDoubleTap:" in the initializer, or
    // the gesture would find no method.
    OBClassBuilder<C> builder = r.def<C, GFPDFPageView>("FLPDFPageView");
    registerQuickSpeak(builder);
    builder
        .ivar("_linkHighlightView", &C::_linkHighlightView)
        .ivar("_backgroundView", &C::_backgroundView)
        .ivar("_pageOffset", &C::_pageOffset)
        .ivar("_document", &C::_document)
        .exposed("backgroundView", &C::backgroundView)
        .exposed("_createDefaultHighlightView", &C::_createDefaultHighlightView)
        .exposed("clearLinkHighlight", &C::clearLinkHighlight)
        .exposed("highlightRect:withColor:andBorderColor:", &C::highlightRect_withColor_andBorderColor)
        .exposed("highlightRect:withColor:", &C::highlightRect_withColor)
        .exposed("rectForPDFPageRect:", &C::rectForPDFPageRect)
        .exposed("viewWillZoom", &C::viewWillZoom)
        .exposed("hostViewDidScroll", &C::hostViewDidScroll)
        .exposed("hideAllAnnotations", &C::hideAllAnnotations)
        .exposed("showAllAnnotations", &C::showAllAnnotations)
        .exposed("zoomDidSettle", &C::zoomDidSettle)
        .exposed("pageOffset", &C::pageOffset)
        .exposed("setPageOffset:", &C::setPageOffset)
        .exposed("handleTap:", &C::handleTap)
        .exposed("handlePan:", &C::handlePan)
        .exposed("handleDoubleTap:", &C::handleDoubleTap)
        .exposed("handleLongPress:", &C::handleLongPress)
        .classMethod("tapLinkHighlightColor", &C::tapLinkHighlightColor)
        .dispatched("initWithFrame:", &C::impl_initWithFrame)
        .dispatched("setFrame:", &C::impl_setFrame)
        .dispatched("drawRect:", &C::impl_drawRect);
}
