/*
 * Shows one document of a flowing book in a paginating web view and turns page numbers, locations
 * and anchors into scroll offsets and back. A request to show a location takes effect at once if
 * the content is loaded; otherwise it waits in _pendingLocation until webViewDidFinishLoad leads
 * to contentReady. Position code branches on isScroll(), then on layout(), where 2 moves along y
 * and the other values along x. Restyling and layout must come before any measuring, since page
 * counts and rects come from the laid-out document. In scroll mode a second, transparent scroll
 * view lies over the web view and follows its offset.
 */
#include "FLEPubContentViewController.h"

#include "FLEPubContentViewControllerView.h"
#include "FLFlowingBookPlistConfiguration.h"
#include "FLTappyScrollView.h"

#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookweb/ContentStyle.h"
#include "app/reader/bookmodel/FLAnchorPathLocation.h"
#include "app/reader/bookmodel/FLBookProtocolCache.h"
#include "app/reader/bookmodel/FLDocument.h"
#include "app/reader/bookmodel/FLEpubCFILocation.h"
#include "app/reader/bookmodel/FLEpubLocation.h"
#include "app/reader/bookmodel/FLPageLocation.h"
#include "app/reader/webutil/FLDOMRangeable.h"
#include "app/reader/webutil/UXWebView+UXWebViewExtras.h"

#include "platform/core/OBClass.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTapGestureRecognizer.h"
#include "platform/ui/UXTouch.h"
#include "platform/ui/UXViewControllerTransitionCoordinator.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMRange.h"
#include "platform/web/view/WebView.h"
#include "platform/web/view/WebFrame.h"
#include "platform/web/view/WebFrameView.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <mutex>

OB_REGISTERS(FLEPubContentViewController);

namespace {

// The signed form of OBNotFound, so that it can be compared with page offsets, which are int64_t
// here.
constexpr int64_t kNotFound = int64_t(OBNotFound);
// Callers test the location alone for OBNotFound; the length has no meaning in this value.
constexpr OBRange kNoPages{OBNotFound, OBNotFound};

// The lower bound is applied last, so a negative limit, from content smaller than the viewport,
// gives 0: clampOffset(50, -20) takes min(50, -20) = -20 and then max(0, -20) = 0.
double clampOffset(double value, double limit) { return std::max(0.0, std::min(value, limit)); }

// An overlaying theme gets a white root because updatePageColorOverlay lays the colour over the
// whole view; a tinted root would be multiplied by the same colour a second time.
Ref<UXColor> rootBackground(VXTheme* theme) {
    if (!theme || theme->overlayContentBackgroundColor()) return UXColor::whiteColor();
    return theme->contentBackgroundColor();
}

// The test is for a string under "href", which is what the rect lookups need. An entry may pass
// without a "name", so names are checked separately.
bool isNamedPage(const OBValue& entry) { return entry.isDictionary() && entry.dictionary()["href"].isString(); }

}  // namespace

// Called from impl_loadView each time a view is built; the once flag keeps the registration to a
// single run per process, also when several controllers load.
void FLEPubContentViewController::initialize() {
    static std::once_flag once;
    std::call_once(once, [] {
        OBUserDefaults::standardUserDefaults()->registerDefaults(
            OBDictionary{{"FADE_DELAY", OBValue(float(5.0))}, {"FADE_DURATION", OBValue(float(5.0))}});
    });
}

Ref<FLEPubContentViewController> FLEPubContentViewController::make() { return makeController<FLEPubContentViewController>(); }

// The web view can outlive this controller, for example through the reference held by the
// completion block in impl_viewWillTransitionToSize, so its delegate links back to this object are
// cut here.
FLEPubContentViewController::~FLEPubContentViewController() { clearWebViewDelegates(); }

// --- Geometry of the configuration -------------------------------------------------------------

uint64_t FLEPubContentViewController::layout() const {
    // Without a flowing-book configuration the layout counts as 1, which takes the horizontal
    // branch wherever the code asks for layout 2, and gets no insets in updateWebViewFrame.
    auto* c = dynamic_cast<FLFlowingBookPlistConfiguration*>(configuration());
    return c ? c->layout() : 1;
}

GFSize FLEPubContentViewController::pageSize() const {
    // The fallback of 320 by 480 keeps the size above zero, so a view can be built and divisions
    // by the page height work before a configuration is set.
    auto* c = dynamic_cast<FLFlowingBookPlistConfiguration*>(configuration());
    return c ? c->contentLayoutSize() : GFSize{320, 480};
}

double FLEPubContentViewController::gutter() const {
    auto* c = dynamic_cast<FLFlowingBookPlistConfiguration*>(configuration());
    return c ? c->gutterWidth() : 0;
}

GFEdgeInsets FLEPubContentViewController::configurationInsets() const {
    auto* c = dynamic_cast<FLFlowingBookPlistConfiguration*>(configuration());
    return c ? c->contentInsets() : GFEdgeInsets{};
}

// Turns the web view's own "not measured" value into kNotFound, which scrollToPage checks before
// it compares a page number with the count. A missing web view gives the same answer.
int64_t FLEPubContentViewController::webPageCount() const {
    if (!_paginatingWebView) return kNotFound;
    const uint64_t count = _paginatingWebView->pageCount();
    return count == PaginatingWebView::kNotMeasured ? kNotFound : int64_t(count);
}

double FLEPubContentViewController::scrollingPageWidth() const {
    return _paginatingWebView ? _paginatingWebView->scrollingPageWidth() : 0;
}

double FLEPubContentViewController::scrollingPageHeight() const {
    return _paginatingWebView ? _paginatingWebView->scrollingPageHeight() : 0;
}

// --- Views ---------------------------------------------------------------------------------------

void FLEPubContentViewController::impl_loadView() {
    initialize();
    const GFSize s = pageSize();
    const GFRect frame{{0, 0}, s};
    Ref<FLEPubContentViewControllerView> root = UXView::makeWithFrame<FLEPubContentViewControllerView>(frame);
    root->setBackgroundColor(rootBackground(theme()));
    root->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    Ref<PaginatingWebView> web = PaginatingWebView::makeWithFrame_forNonDisplayPurposesOnly(frame, false);
    web->setFlWebViewDelegate(this);
    // Without a book these settings are left as the new web view has them.
    if (DXBookInfo* book = this->book()) {
        web->setLanguage(book->bookLanguage());
        // As the pagination controller lays the document out, so the numbers agree.
        web->setRespectPageBreaks(book->obeyPageBreaks());
        web->setRespectImageSizeClass(book->respectImageSizeClass());
        web->setRespectImageSizeClassIsPrefix(book->respectImageSizeClassIsPrefix());
    }
    // Theme and configuration are handed over before the web view joins the view tree; later
    // changes reach it through setTheme and setConfiguration.
    web->setTheme(theme());
    web->setConfiguration(configuration());
    web->scroller()->setDelegate(this);
    web->setAutoresizingMask(UXViewAutoresizingNone);
    // With a location waiting, a style change must not reveal the page at the wrong place.
    // contentReady lifts this again once the location has been shown.
    web->setDisableUnhidingAfterStyleChanges(_pendingLocation != nullptr);
    web->setContentBasedOverlayDelegate(this);
    // The same object is held twice: here with its full type for the pagination calls, and through
    // setWebView for the superclass. impl_releaseViews lets go of this reference after the
    // superclass has done its part.
    _paginatingWebView = web;
    setWebView(web);
    root->addSubview(web.get());
    // The root view points back at this controller until impl_releaseViews resets the link.
    root->setController(this);
    setView(root.get());
    // Has to follow setView, since updatePageColorOverlay does nothing but drop the overlay while
    // isViewLoaded() is false.
    updatePageColorOverlay();
}

void FLEPubContentViewController::impl_load() {
    // The book's pages load through the book scheme, whichever database opened the book.
    if (book()) FLBookProtocolCache::sharedInstance()->noteOpenBook(book());
    obSendSuper<void>(this, obClassOf<FLHTMLContentViewController>(), OB_SEL("load"));
}

void FLEPubContentViewController::impl_viewDidLoad() {
    obSendSuper<void>(this, obClassOf<FLHTMLContentViewController>(), OB_SEL("viewDidLoad"));
    setSupportsContentPreview(true);
}

void FLEPubContentViewController::impl_viewWillAppear(bool animated) {
    // While a load is running the offset and adornments are not settled, so nothing is synced or
    // reported; the layout report in paginatingWebViewDidFinishLayout reaches the delegate later.
    if (!isLoading()) {
        syncAdornmentOffset();
        // The lock keeps the delegate alive for the length of the call, and the selector check
        // lets a delegate leave the method out. The other delegate calls in this class follow the
        // same pattern.
        if (auto held = weakDelegate().lock();
            held && obRespondsToSelector(held.object.get(), OB_SEL("contentViewControllerAdornmentsDidChange:")))
            held->contentViewControllerAdornmentsDidChange(this);
    }
    obSendSuper<void>(this, obClassOf<FLHTMLContentViewController>(), OB_SEL("viewWillAppear:"), animated);
}

void FLEPubContentViewController::syncAdornmentOffset() {
    if (_adornmentScrollView && _paginatingWebView)
        _adornmentScrollView->setContentOffset_animated(_paginatingWebView->scroller()->contentOffset(), false);
}

// Layout 2 is inset at the sides, layout 3 at top and bottom, and other layouts fill the bounds.
// With bounds 400 by 600 and side insets of 20, layout 2 gets x = 20 and a width of 360 at full
// height.
void FLEPubContentViewController::updateWebViewFrame() {
    if (!_paginatingWebView || !isViewLoaded()) return;
    const GFRect f0 = _paginatingWebView->frame();
    GFRect r = view()->bounds();
    const GFEdgeInsets insets = configurationInsets();
    if (layout() == 2) {
        r.origin.x += insets.left;
        r.size.width -= insets.left + insets.right;
    } else if (layout() == 3) {
        r.origin.y += insets.top;
        r.size.height -= insets.top + insets.bottom;
    }
    // The frame is set before the page is shown again, because showing a page can run layout and
    // come back to this method. On that second pass the old and new heights agree and the
    // repetition ends.
    if (!GFRectEqualToRect(r, f0)) _paginatingWebView->setFrame(r);
    // A new height changes where pages break or begin, so the current page is put back in place.
    // Negative offsets and kNotFound mean there is no page to restore.
    if (f0.size.height != r.size.height && pageOffset() >= 0 && pageOffset() != kNotFound) _showPage(pageOffset());
}

void FLEPubContentViewController::impl_viewDidLayoutSubviews() {
    obSendSuper<void>(this, obClassOf<FLHTMLContentViewController>(), OB_SEL("viewDidLayoutSubviews"));
    // The web view gets its frame first; the adornment view made below is placed relative to it
    // and copies its offset.
    updateWebViewFrame();
    if (!isScroll() || !_paginatingWebView) return;
    UXView* root = view();
    // Built on the first layout pass in scroll mode and reused on later ones, until
    // impl_releaseViews drops it.
    if (!_adornmentScrollView) {
        _adornmentScrollView = FLTappyScrollView::makeWithFrame(root->bounds());
        _adornmentScrollView->setContentInsetAdjustmentBehavior(UXScrollViewContentInsetAdjustmentNever);
        _adornmentScrollView->setAutoresizingMask(UXViewAutoresizingNone);
        // The web view is registered as target because this view lies on top of it and is the
        // first to be hit by touches.
        _adornmentScrollView->setTargetView(_paginatingWebView.get());
        _adornmentTapRecognizer =
            UXGestureRecognizer::makeWithTarget_action<UXTapGestureRecognizer>(this, OB_SEL("tappedAdornment:"));
        _adornmentTapRecognizer->setDelegate(this);
        _adornmentScrollView->addGestureRecognizer(_adornmentTapRecognizer.get());
        _adornmentScrollView->setBackgroundColor(UXColor::clearColor());
        // Inserted directly above the web view, which keeps it under a page colour overlay that is
        // already there. That overlay takes no touches, so taps still arrive here.
        root->insertSubview_aboveSubview(_adornmentScrollView.get(), _paginatingWebView.get());
    }
    // Autoresizing is off for this view, so its frame has to be renewed on each layout pass or it
    // would keep its old size after a rotation.
    _adornmentScrollView->setFrame(root->bounds());
    syncAdornmentOffset();
}

void FLEPubContentViewController::tappedAdornment(UXTapGestureRecognizer* recognizer) {
    // The point is passed on in the coordinates of the root view, not of the scrolled adornment
    // view, so it does not depend on the scroll position.
    if (auto held = weakDelegate().lock();
        held && recognizer && obRespondsToSelector(held.object.get(), OB_SEL("contentView:unhandledClickAtPoint:")))
        held->contentView_unhandledClickAtPoint(this, recognizer->locationInView(view()));
}

bool FLEPubContentViewController::gestureRecognizer_shouldReceiveTouch(UXGestureRecognizer* recognizer, UXTouch* touch) {
    // A touch on a button is left to the button; otherwise the tap recognizer would claim it and
    // report an unhandled click. The test looks at the touched view itself, not at its ancestors.
    if (recognizer == _adornmentTapRecognizer.get()) return !(touch && dynamic_cast<UXButton*>(touch->view()));
    static const OBSel sel = obSel("gestureRecognizer:shouldReceiveTouch:");
    // The superclass is asked only if it has this method, as a super call needs an implementation
    // to land on. Without one the touch is accepted.
    if (obClassOf<FLHTMLContentViewController>()->lookupMethod(sel))
        return obSendSuper<bool>(this, obClassOf<FLHTMLContentViewController>(), sel, recognizer, touch);
    return true;
}

// Cuts the three links made in impl_loadView. It needs _paginatingWebView to be still set and does
// nothing after it has been reset, so calling it from both impl_releaseViews and the destructor
// does no harm.
void FLEPubContentViewController::clearWebViewDelegates() {
    if (!_paginatingWebView) return;
    _paginatingWebView->scroller()->setDelegate(nullptr);
    _paginatingWebView->setFlWebViewDelegate(nullptr);
    _paginatingWebView->setContentBasedOverlayDelegate(nullptr);
}

void FLEPubContentViewController::impl_releaseViews() {
    if (_adornmentTapRecognizer) _adornmentTapRecognizer->setDelegate(nullptr);
    _adornmentTapRecognizer = nullptr;
    if (_adornmentScrollView) _adornmentScrollView->removeFromSuperview();
    _adornmentScrollView = nullptr;
    if (_pageColorOverlay) _pageColorOverlay->removeFromSuperview();
    _pageColorOverlay = nullptr;
    // Comes before the superclass drops the views and before the pointer is reset below, because
    // clearWebViewDelegates finds the scroller through _paginatingWebView.
    clearWebViewDelegates();
    // view() is asked for only when the view is loaded, so that releasing does not build a new
    // one. The back link is cleared while the root can still be reached.
    if (auto* root = dynamic_cast<FLEPubContentViewControllerView*>(isViewLoaded() ? view() : nullptr)) root->setController(nullptr);
    obSendSuper<void>(this, obClassOf<FLHTMLContentViewController>(), OB_SEL("releaseViews"));
    _paginatingWebView = nullptr;
}

void FLEPubContentViewController::impl_didReceiveMemoryWarning() {
    obSendSuper<void>(this, obClassOf<FLHTMLContentViewController>(), OB_SEL("didReceiveMemoryWarning"));
    // The leading :: selects the free function that takes a web view, not a member function with
    // the same name.
    if (_paginatingWebView) ::didReceiveMemoryWarning(_paginatingWebView.get());
}

void FLEPubContentViewController::impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator) {
    obSendSuper<void>(this, obClassOf<FLHTMLContentViewController>(),
                      OB_SEL("viewWillTransitionToSize:withTransitionCoordinator:"), size, coordinator);
    // The completion block captures this reference and not the controller, so the web view stays
    // alive until the rotation ends even if the controller is gone by then.
    Ref<UXWebView> web = _paginatingWebView;
    if (!web) return;
    // The web view retakes its size once the rotation has completed.
    auto* transition = dynamic_cast<UXViewControllerTransitionCoordinator*>(coordinator);
    // With no coordinator there is no animation to wait for, so the web view is told at once.
    if (!transition) return orientationDidChange(web.get());
    transition->animateAlongsideTransition_completion({}, [web](UXViewControllerTransitionCoordinatorContext*) {
        orientationDidChange(web.get());
    });
}

// --- Style, configuration and theme ----------------------------------------------------------------

void FLEPubContentViewController::impl_setNeedsRestyle() {
    obSendSuper<void>(this, obClassOf<FLHTMLContentViewController>(), OB_SEL("setNeedsRestyle"));
    // Selection and highlight rects belong to the old layout and would stand in the wrong place
    // once the text has moved.
    clearSelection();
    setHighlightViews({});
    // A negative count marks the stored total as unknown: totalPages() then asks the web view
    // directly, until paginatingWebViewDidFinishLayout stores a new number.
    setTotalPages(-1);
    if (_paginatingWebView) {
        _paginatingWebView->setNeedsRestyle();
        _paginatingWebView->setNeedsLayout();
    }
    if (isViewLoaded()) view()->setNeedsLayout();
}

void FLEPubContentViewController::setConfiguration(OBObject* configuration) {
    // The comparison has to be made before the base setter runs, since that replaces the old
    // configuration. Equal objects count as the same, so handing over an equal copy requests no
    // new layout of the root view.
    OBObject* current = this->configuration();
    const bool same = current == configuration || (current && configuration && current->isEqual(configuration));
    // The layout pass this asks for ends in updateWebViewFrame, which reads the layout and insets
    // of the new configuration.
    if (isViewLoaded() && !same) view()->setNeedsLayout();
    FLContentViewController::setConfiguration(configuration);
    if (_paginatingWebView) _paginatingWebView->setConfiguration(configuration);
}

void FLEPubContentViewController::setTheme(VXTheme* theme) {
    // An equal theme changes nothing and returns early, which spares the web view a needless theme
    // change.
    if (theme == this->theme() || (theme && this->theme() && theme->isEqual(this->theme()))) return;
    // Must come before updatePageColorOverlay, which reads the theme back through theme().
    FLHTMLContentViewController::setTheme(theme);
    if (isViewLoaded()) view()->setBackgroundColor(rootBackground(theme));
    if (_paginatingWebView) _paginatingWebView->setTheme(theme);
    updatePageColorOverlay();
}

// A theme that overlays its page colour keeps the content white and multiplies the colour over it, text and
// highlights too, as the snapshots tint it.
void FLEPubContentViewController::updatePageColorOverlay() {
    // shouldApplyPageColor() is false for a null theme, so theme() can be used on the right. A
    // null tint, whether from an unloaded view, another theme or a missing colour, removes the
    // overlay.
    Ref<UXColor> tint = isViewLoaded() && shouldApplyPageColor() ? theme()->contentBackgroundColor() : nullptr;
    if (!tint) {
        if (_pageColorOverlay) _pageColorOverlay->removeFromSuperview();
        _pageColorOverlay = nullptr;
        return;
    }
    if (!_pageColorOverlay) {
        _pageColorOverlay = UXView::make(view()->bounds());
        // The overlay covers the whole view, so it must let touches through to the adornment and
        // web views below.
        _pageColorOverlay->setUserInteractionEnabled(false);
        _pageColorOverlay->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
        // Multiplying gives white paper the full tint and leaves black text black: a channel of
        // 0.9 turns 1.0 into 0.9 and 0 stays 0.
        _pageColorOverlay->layer()->setCompositingFilter(OBValue("multiply"));
    }
    _pageColorOverlay->setBackgroundColor(tint.get());
    _pageColorOverlay->setFrame(view()->bounds());
    view()->addSubview(_pageColorOverlay.get());
}

bool FLEPubContentViewController::shouldApplyPageColor() const { return theme() && theme()->overlayContentBackgroundColor(); }

// --- Pages -------------------------------------------------------------------------------------------

void FLEPubContentViewController::setPageOffset_shouldScroll_refreshHighlights(int64_t offset, bool scroll, bool refresh) {
    // The number is stored even when the page cannot be shown yet. scrollToPage ignores it while
    // the page count is unknown, and contentReady shows pageOffset() later.
    FLContentViewController::setPageOffset(offset);
    _showPage_shouldScroll_refreshHighlights(offset, scroll, refresh);
}

void FLEPubContentViewController::_showPage_shouldScroll_refreshHighlights(int64_t offset, bool scroll, bool refresh) {
    if (scroll) scrollToPage(offset);
    if (refresh) invalidateContentBasedOverlay();
}

GFPoint FLEPubContentViewController::scrolledTarget(int64_t n) {
    UXScrollView* sv = _paginatingWebView->scroller();
    const GFPoint origin = sv->contentOffset();
    const GFSize content = sv->contentSize(), bounds = sv->bounds().size;
    const GFEdgeInsets insets = contentInsets();
    if (layout() == 2) {
        // With a page height of 600 and a top inset of 20, page 2 goes to 2 * 600 - 20 = 1180, so
        // that its top edge sits just below the inset. The clamp keeps the last page from
        // scrolling past the end of the content.
        const double y = double(n) * pageSize().height - insets.top;
        return {origin.x, clampOffset(y, content.height - bounds.height)};
    }
    const double w = scrollingPageWidth();
    // Right to left, page 0 is at the right end: with content 3000 wide and w = 1000, page 1
    // starts at 3000 - 2 * 1000 = 1000, plus the right inset. Left to right, the same page starts
    // at 1000 minus the left inset.
    const double x = isRightToLeft() ? content.width - double(n + 1) * w + insets.right : double(n) * w - insets.left;
    return {clampOffset(x, content.width - bounds.width), origin.y};
}

GFPoint FLEPubContentViewController::pagedTarget(int64_t n) {
    UXScrollView* sv = _paginatingWebView->scroller();
    const float width = float(pageSize().width);
    // Neighbouring pages are one page width plus one gutter apart: 300 and 20 give a stride of
    // 320.
    const float stride = float(pageSize().width + gutter());
    float x = 0;
    if (n > 0) {
        // The last page has no gutter after it, so one is taken off: 10 pages with a stride of 320
        // and a gutter of 20 make 3200 - 20 = 3180.
        const double total = std::floor(float(float(webPageCount()) * stride) - float(gutter()));
        // The content width is corrected before the offset is worked out, so that the last pages
        // lie within the scrollable area. Page 0 needs no such room and skips this block.
        if (sv->contentSize().width != total) sv->setContentSize(GFSize{total, sv->contentSize().height});
        x = float(std::min(double(float(n) * stride), total));
    }
    if (isRightToLeft()) {
        // Later pages lie towards negative x. With bounds and page both 300 wide and a stride of
        // 320, page 1 gives 300 - (320 + 300) = -320, the same as -x. In bounds 620 wide, page 0
        // of a horizontal document gives 320, which is the right half, while a vertical document
        // gives 0.
        x = isVerticalDocument(_paginatingWebView.get()) ? -x : float(_paginatingWebView->bounds().size.width - (x + width));
    }
    return {flConvertWebPointToPanekitPoint(_paginatingWebView.get(), GFPoint{x, 0}).x, 0};
}

void FLEPubContentViewController::scrollToPage(int64_t n) {
    if (!_paginatingWebView) return;
    // The order matters: the root's layout may resize the web view, restyling may change the text,
    // and the web view's layout then settles the page count that is read below.
    if (isViewLoaded()) view()->layoutIfNeeded();
    _paginatingWebView->restyleIfNeeded();
    _paginatingWebView->layoutIfNeeded();
    const int64_t count = webPageCount();
    // Numbers outside 0 to count - 1 are ignored and the scroll position stays as it is; with 5
    // pages, a request for page 5 does nothing.
    if (count == kNotFound || n == kNotFound || n < 0 || n >= count) return;
    const GFPoint target = isScroll() ? scrolledTarget(n) : pagedTarget(n);
    _paginatingWebView->scroller()->setContentOffset_animated(target, false);
}

void FLEPubContentViewController::scrollToEnd() {
    if (!isScroll() || !_paginatingWebView) return;
    UXScrollView* sv = _paginatingWebView->scroller();
    const GFSize content = sv->contentSize(), bounds = sv->bounds().size;
    GFPoint target{0, 0};
    if (layout() == 2) {
        target.y = std::max(0.0, content.height - bounds.height);
        const double height = pageSize().height;
        // The base setter is called by its full name to record the number alone; a scroll to the
        // start of that page would miss the end. With content 2500 high and bounds and page 600
        // high, the target is 1900 and the page is floor(3.17) = 3.
        FLContentViewController::setPageOffset(height > 0 ? int64_t(std::floor(target.y / height)) : 0);
    } else if (isRightToLeft()) {
        FLContentViewController::setPageOffset(0);
    } else {
        target.x = std::max(0.0, content.width - bounds.width);
        const double w = scrollingPageWidth();
        FLContentViewController::setPageOffset(w > 0 ? int64_t(std::floor(target.x / w)) : 0);
    }
    sv->setContentOffset_animated(target, false);
}

int64_t FLEPubContentViewController::totalPages() {
    const int64_t stored = FLContentViewController::totalPages();
    // A stored count of zero or more wins; a negative one, as left by impl_setNeedsRestyle, is
    // replaced by the web view's present count.
    if (stored >= 0 || !_paginatingWebView) return stored;
    return int64_t(_paginatingWebView->pageCount());
}

bool FLEPubContentViewController::impl__isDoubleWide() {
    // The comparison is strict: pages 300 wide count as a spread in a view of 620, but not in one
    // of exactly 600.
    return isViewLoaded() && view()->bounds().size.width > 2 * pageSize().width;
}

bool FLEPubContentViewController::impl_isPlayingMedia() { return _paginatingWebView && ::isPlayingMedia(_paginatingWebView.get()); }

// --- Locations -----------------------------------------------------------------------------------

OBRange FLEPubContentViewController::pageRangeForLocation(FLLocation* location) {
    // Each kind of location has its own way to a page, and whatever cannot be resolved ends as
    // kNoPages, not as page 0, so callers can tell "not here" from "at the start".
    if (!location) return kNoPages;
    auto* epub = dynamic_cast<FLEpubLocation*>(location);
    if (epub || dynamic_cast<FLEpubCFILocation*>(location)) {
        // A location from sync whose node is not in this document is on no page.
        Ref<DOMRange> range = _paginatingWebView ? extendedDOMRangeInWebView(location, _paginatingWebView.get()) : nullptr;
        if (!range) return kNoPages;
        const OBRange pages = _paginatingWebView->pageRangeForDOMRange(range.get());
        return epub ? epub->adjustRangeForSinglePageMode(pages) : pages;
    }
    // The offset is taken as it stands, without a check against the page count; scrollToPage later
    // ignores one that is out of range.
    if (auto* page = dynamic_cast<FLPageLocation*>(location)) return OBMakeRange(uint64_t(page->pageOffset()), 1);
    if (auto* anchor = dynamic_cast<FLAnchorLocation*>(location)) {
        // An empty anchor stands for the document itself, so it resolves to its first page, even
        // without a web view.
        if (anchor->anchor().empty()) return OBMakeRange(0, 1);
        DOMNode* node = _paginatingWebView ? DOMNodeForURLFragment(_paginatingWebView.get(), anchor->anchor()) : nullptr;
        const OBRange pages = node ? _paginatingWebView->pageRangeForDOMNode(node) : kNoPages;
        // An anchor means the place where its element begins. If the element covers pages 4 to 7,
        // the result is page 4 with a length of 1.
        return pages.location == OBNotFound ? kNoPages : OBMakeRange(pages.location, 1);
    }
    if (location->isOrdinalOnlyLocation()) return OBMakeRange(0, 1);
    return kNoPages;
}

bool FLEPubContentViewController::impl_isLocationVisible(FLLocation* location) {
    if (!location || !isContentLoaded() || !isLocationFromThisDocument(location)) return false;
    if (location->isOrdinalOnlyLocation()) return true;
    const OBRange pages = pageRangeForLocation(location);
    if (pages.location == OBNotFound) return false;
    const int64_t first = effectivePageOffset(), shown = std::max<int64_t>(1, visiblePageCount());
    // Both ranges are half open, and a zero length counts as one page. With pages 4 and 5 shown,
    // first + shown is 6: a location on page 5 is visible since 5 < 6 and 6 > 4, while one on page
    // 6 is not.
    const int64_t start = int64_t(pages.location), end = start + std::max<int64_t>(1, int64_t(pages.length));
    return start < first + shown && end > first;
}

GFRect FLEPubContentViewController::contentRectForLocation(FLLocation* location) {
    // A chapter's own geometry: the text a reading position stands before, an anchor's own box (none for
    // a bare document), which its page titles and page ranges count on.
    if (!location || !_paginatingWebView) return GFRectNull;
    if (dynamic_cast<FLEpubLocation*>(location) || dynamic_cast<FLEpubCFILocation*>(location)) {
        // A reading position is a collapsed range, which has no line box: its next character gives it one.
        Ref<DOMRange> range = extendedDOMRangeInWebView(location, _paginatingWebView.get());
        if (!range) return GFRectNull;
        GFRect all = GFRectNull;
        // One location can yield several line rects, which are joined into one. The first is taken
        // over as it is, so the null starting value does not enter the union.
        for (const GFRect& r : _paginatingWebView->adjustedTextRectsForDOMRange_adjustFor10290568(range.get(), false))
            all = GFRectIsNull(all) ? r : GFRectUnion(all, r);
        return all;
    }
    if (auto* anchor = dynamic_cast<FLAnchorLocation*>(location)) {
        DOMNode* node = anchor->anchor().empty() ? nullptr : DOMNodeForURLFragment(_paginatingWebView.get(), anchor->anchor());
        if (!node) return GFRectNull;
        const GFRect r = rectForDOMNode(_paginatingWebView.get(), node);
        // A node without a usable box can give an infinite or NaN origin, which would spoil the
        // offset arithmetic later on, so it is reported as having no rect.
        return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) ? r : GFRectNull;
    }
    return GFRectNull;
}

GFRect FLEPubContentViewController::viewRectForContentRect(GFRect web) {
    // Takes a rect in web content coordinates and returns it in those of the root view. Null rects
    // pass through as null, so rectForLocation and rectForPageOffset need no check of their own.
    if (GFRectIsNull(web) || !_paginatingWebView || !isViewLoaded()) return GFRectNull;
    // Converted into the main frame's view, which the web view's scrolling moves.
    const GFRect engine = flConvertWebRectToPanekitRect(_paginatingWebView.get(), web);
    WebView* browser = _paginatingWebView->browserView();
    WebFrame* frame = browser ? browser->mainFrame() : nullptr;
    const UXView* frameView = frame ? frame->frameView() : nullptr;
    return frameView ? frameView->convertRect_toView(engine, view()) : _paginatingWebView->convertRect_toView(engine, view());
}

GFRect FLEPubContentViewController::rectForLocation(FLLocation* location) {
    return viewRectForContentRect(contentRectForLocation(location));
}

GFRect FLEPubContentViewController::rectForPageOffset(int64_t offset) {
    return _paginatingWebView ? viewRectForContentRect(_paginatingWebView->contentRectForPageOffset(offset)) : GFRectNull;
}

void FLEPubContentViewController::ensureLocationVisible_adjustForScrollMode(FLLocation* location, bool adjust) {
    if (isContentLoaded()) return _ensureLocationVisible_adjustForScrollMode(location, adjust);
    // There is room for one waiting location: a second request before the load ends replaces the
    // first. The reference keeps the location alive until contentReady uses it.
    _pendingLocation = Ref(location);
    _pendingAdjustForScrollMode = adjust;
    if (_paginatingWebView) _paginatingWebView->setDisableUnhidingAfterStyleChanges(true);
}

void FLEPubContentViewController::_ensureLocationVisible_adjustForScrollMode(FLLocation* location, bool adjust) {
    if (!_paginatingWebView) return;
    // Rects and page ranges are read right after this, so a pending restyle must be carried out
    // first or they would describe the old text.
    _paginatingWebView->restyleIfNeeded();
    _paginatingWebView->layoutIfNeeded();
    if (isScroll()) ensureVisibleInScroll(location, adjust);
    else ensureVisibleInPages(location);
}

void FLEPubContentViewController::ensureVisibleInScroll(FLLocation* location, bool adjust) {
    UXScrollView* sv = _paginatingWebView->scroller();
    const bool paginated = _paginatingWebView->browserView()->paginationMode() != 0;
    // A location that cannot be found leaves a null rect, and the target then stays at the origin
    // of the content.
    const GFRect web = contentRectForLocation(location);
    const GFRect e = GFRectIsNull(web) ? web : flConvertWebRectToPanekitRect(_paginatingWebView.get(), web);
    const GFSize content = sv->contentSize(), bounds = sv->bounds().size, page = pageSize();
    const GFEdgeInsets insets = contentInsets();
    const double w = scrollingPageWidth();
    GFPoint target{0, 0};
    int64_t offset = 0;
    if (layout() == 2) {
        if (!GFRectIsNull(e)) {
            const double m = GFRectGetMinY(e);
            // A paginated document snaps to the page that holds the text: at m = 1500 with pages
            // of 600 it goes to floor(2.5) * 600 = 1200. Otherwise the text itself is the target,
            // less the inset and, if asked for, 100 more as space above: 1500 - 20 - 100 = 1380.
            const double y = paginated ? double(std::floor(float(m / page.height))) * page.height
                                       : m - insets.top - (adjust ? 100 : 0);
            target.y = clampOffset(y, content.height - bounds.height);
        }
        if (page.height > 0) offset = int64_t(std::floor((target.y + insets.top) / page.height));
    } else {
        if (!GFRectIsNull(e)) {
            // Unpaginated right-to-left text is lined up by its right edge: a right edge at 2500,
            // bounds 1000 wide and an inset of 20 give 2500 - 1000 + 20 = 1520. Left to right, the
            // left edge less its inset is used.
            const double x = paginated && w > 0 ? double(std::floor(float(GFRectGetMinX(e) / w))) * w
                             : isRightToLeft()   ? GFRectGetMaxX(e) - bounds.width + insets.right
                                                 : GFRectGetMinX(e) - insets.left;
            target.x = clampOffset(x, content.width - bounds.width);
        }
        if (w > 0)
            offset = int64_t(std::floor(isRightToLeft() ? (content.width - target.x - insets.right) / w
                                                        : (target.x + insets.left) / w));
    }
    // The base setter stores the page number without moving anything. The setter of this class
    // would scroll to the start of that page and lose the exact target set below.
    FLContentViewController::setPageOffset(offset);
    sv->setContentOffset(target);
    if (_adornmentScrollView) _adornmentScrollView->setContentOffset(target);
}

void FLEPubContentViewController::ensureVisibleInPages(FLLocation* location) {
    const OBRange range = pageRangeForLocation(location);
    // A location that is on no page falls back to the first page of the document.
    int64_t p = range.location == OBNotFound ? 0 : int64_t(range.location);
    // Left to right, page 0 could move no further back in a spread, so the search for its page
    // number is skipped. Right to left, page 0 may still have to move to page 1.
    if (!isRightToLeft() && p == 0) return setPageOffset(0);
    if (impl__isDoubleWide()) {
        // Spreads start on an even page number left to right and an odd one right to left.
        static const OBSel paginationSel = obSel("paginationController"), numberSel = obSel("pageNumberForDocumentOrdinal:");
        OBObject* reader = delegate();
        // The reader and its pagination controller are asked by selector, so either may lack the
        // method; the page then stays as it was found.
        Ref<OBObject> pagination =
            reader && obRespondsToSelector(reader, paginationSel) ? obSendBoxed(reader, paginationSel).object() : nullptr;
        const int64_t pn = pagination && obRespondsToSelector(pagination.get(), numberSel)
                               ? obSendBoxed(pagination.get(), numberSel, {OBValue(ordinal())}).longLongValue()
                               : kNotFound;
        // pn is the book page number of this document's first page. Left to right, pn = 7 and p =
        // 2 make 9, which is odd, so p steps back to 1. Right to left, pn = 7 and p = 1 make 8,
        // which is even, so p steps on to 2, unless it is the last page.
        if (pn != kNotFound && ((pn + p) % 2 != 0) != isRightToLeft()) {
            if (isRightToLeft()) p = p < webPageCount() - 1 ? p + 1 : p;
            else p = std::max<int64_t>(0, p - 1);
        }
    }
    setPageOffset(p);
}

void FLEPubContentViewController::webViewDidFinishLoad(FLWebView* webView) {
    // Reports from a web view that is not the current one, such as one let go by
    // impl_releaseViews, must not move or reveal the present page.
    if (!webView || webView != _paginatingWebView.get()) return;
    webView->setHidden(false);
    contentReady();
}

void FLEPubContentViewController::webView_didFailLoadWithError(FLWebView* webView, OBError* error) {
    // Kept before the superclass handles the failure, so the error is already in place for
    // whatever that handling calls.
    _loadError = Ref(error);
    FLHTMLContentViewController::webView_didFailLoadWithError(webView, error);
}

void FLEPubContentViewController::contentReady() {
    // A request to scroll to the end wins over a waiting location; the location is then dropped
    // below without being shown.
    if (_pendingLocation && !_shouldScrollToEnd) {
        // Hidden during the move, so the reader does not see the start of the document before the
        // jump.
        if (_paginatingWebView) _paginatingWebView->setHidden(true);
        Ref<FLLocation> pending = _pendingLocation;
        // The underscore method is called directly, because
        // ensureLocationVisible_adjustForScrollMode would put the location back in
        // _pendingLocation for as long as isContentLoaded() is false. The local reference keeps it
        // alive throughout.
        _ensureLocationVisible_adjustForScrollMode(pending.get(), _pendingAdjustForScrollMode);
        // The page shows once it is in place, not only after the overlay's refresh (which waits for drawing to settle).
        if (_paginatingWebView) _paginatingWebView->setHidden(false);
    } else if (_shouldScrollToEnd) {
        scrollToEnd();
        _shouldScrollToEnd = false;
    } else {
        _showPage(pageOffset());
    }
    // The waiting state is cleared on each path and before the superclass runs, so a later
    // contentReady shows pageOffset() instead of jumping back to an old location.
    _pendingLocation = nullptr;
    _pendingAdjustForScrollMode = false;
    if (_paginatingWebView) _paginatingWebView->setDisableUnhidingAfterStyleChanges(false);
    FLHTMLContentViewController::contentReady();
}

Ref<FLLocation> FLEPubContentViewController::impl_currentLocation() {
    if (!_paginatingWebView || !isContentLoaded()) return nullptr;
    Ref<FLEpubLocation> location;
    // A playing video decides the position, even if the text at the top of the page belongs to
    // another place.
    if (DOMElement* video = getPlayingVideoElement(_paginatingWebView.get())) {
        location = locationForNode_inOrdinal(video, ordinal());
    } else {
        // In scroll mode the content insets mark the area where reading begins; in paged mode a
        // margin of 10 on each side is used.
        const GFEdgeInsets insets = isScroll() ? contentInsets() : GFEdgeInsets{10, 10, 10, 10};
        Ref<DOMRange> range = DOMRangeForCurrentPosition(_paginatingWebView.get(), insets);
        location = range ? locationForRange_inOrdinal(range.get(), ordinal()) : nullptr;
    }
    // Marks the location as taken from a single page. pageRangeForLocation has such a location
    // adjust its own page range when it is shown again.
    if (location) location->setSinglePage(true);
    return location;
}

// --- Page titles ----------------------------------------------------------------------------------------

int64_t FLEPubContentViewController::indexOfPathPrecedingRect_physicalPageMap(GFRect r, const OBArray& map) {
    // A binary search, so the map has to be in reading order. The result is kNotFound for an empty
    // map and otherwise a valid index.
    if (map.empty()) return kNotFound;
    const bool reverse = !isScroll() && isRightToLeft();
    const bool alongY = isScroll();
    size_t lo = 0, hi = map.size();
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        const OBValue& entry = map[mid];
        const GFRect e = isNamedPage(entry)
                             ? contentRectForLocation(FLAnchorPathLocation::makeWithPath(entry.dictionary()["href"].string()).get())
                             : GFRectNull;
        if (!GFRectIsNull(e) && GFRectIntersectsRect(e, r)) {
            // An entry that covers the top corner of the page, or starts level with it, is the one
            // looked for. One that starts further down in a scrolled document sends the search to
            // earlier entries.
            if (GFRectContainsPoint(e, r.origin) || GFRectGetMinY(e) == GFRectGetMinY(r)) {
                hi = reverse ? mid : mid + 1;
                break;
            }
            if (reverse) lo = mid + 1;
            else hi = mid;
            continue;
        }
        // An entry without a rect gives no direction to search in, so the search stops and answers
        // from the bounds reached so far.
        if (GFRectIsNull(e)) break;
        const double eMin = alongY ? GFRectGetMinY(e) : GFRectGetMinX(e), eMax = alongY ? GFRectGetMaxY(e) : GFRectGetMaxX(e);
        const double rMin = alongY ? GFRectGetMinY(r) : GFRectGetMinX(r), rMax = alongY ? GFRectGetMaxY(r) : GFRectGetMaxX(r);
        // "later" means that the page lies after the entry along the axis. Entries at y = 0, 500,
        // 1200 and 1800 and a scrolled page from 1000 to 1600: 1200 is on the page but below its
        // top, so hi = 2; 500 lies before it, so lo = 2; the result is index 1.
        const bool later = eMax < rMin, earlier = eMin > rMax;
        if (!later && !earlier) break;
        // Right-to-left pages run towards smaller x, which turns the meaning of the comparison
        // round: an entry to the right of the page comes before it in reading order.
        if (later != reverse) lo = mid + 1;
        else hi = mid;
    }
    // hi is one past the entry found. A page before the first entry leaves hi at 0 and gets index
    // 0, not -1.
    return hi == 0 ? 0 : int64_t(hi) - 1;
}

OBArray FLEPubContentViewController::pageTitlesForPageOffset(int64_t n) {
    if (n == kNotFound || n < 0 || !isContentLoaded() || !_paginatingWebView || !book()) return {};
    // The copy in found must live as long as map, which refers to it; a missing map and an empty
    // one both give no titles.
    Ref<FLDocument> doc = document();
    std::optional<OBArray> found = doc ? book()->physicalPageMapForDocument(doc.get()) : std::nullopt;
    if (!found || found->empty()) return {};
    const OBArray& map = *found;
    auto rectOf = [&](const OBValue& entry) {
        return isNamedPage(entry) ? contentRectForLocation(FLAnchorPathLocation::makeWithPath(entry.dictionary()["href"].string()).get())
                                  : GFRectNull;
    };
    auto nameOf = [](const OBValue& entry) {
        return entry.isDictionary() && entry.dictionary()["name"].isString() ? entry.dictionary()["name"].string() : std::string();
    };
    const GFRect r = _paginatingWebView->contentRectForPageOffset(n);
    if (GFRectIsNull(r)) return {};
    // A sample's map names pages past the sample; they all stand where its last entry does.
    const GFRect last = book()->sampleContent().boolValue() ? rectOf(map.back()) : GFRectNull;
    // The first title is that of the printed page already running at the top of this page, which
    // may have begun on an earlier one.
    const int64_t i = indexOfPathPrecedingRect_physicalPageMap(r, map);
    if (i == kNotFound || size_t(i) >= map.size()) return {};
    const std::string first = nameOf(map[size_t(i)]);
    std::string lastName;
    for (size_t k = size_t(i) + 1; k < map.size(); ++k) {
        const GFRect e = rectOf(map[k]);
        // The walk ends at the first entry that is off the page, has no rect or, in a sample,
        // shares the rect of the last entry. If the last entry has no rect, that comparison is
        // left out.
        if ((!GFRectIsNull(last) && GFRectEqualToRect(e, last)) || GFRectIsNull(e) || !GFRectIntersectsRect(e, r)) break;
        lastName = nameOf(map[k]);
    }
    OBArray titles;
    if (!first.empty()) titles.push_back(OBValue(first));
    // A page on which 12, 13 and 14 meet yields "12" and "14"; the ones between are left out, and
    // a repeated name is given once.
    if (!lastName.empty() && lastName != first) titles.push_back(OBValue(lastName));
    return titles;
}

// --- Visible rects and layout reports ----------------------------------------------------------------------

std::vector<GFRect> FLEPubContentViewController::arrayOfVisibleRectsFromRects_inContentRect(const std::vector<GFRect>& rects,
                                                                                          GFRect content) const {
    std::vector<GFRect> out;
    for (const GFRect& v : rects) {
        if (isScroll()) {
            // In scroll mode a rect that touches the area is returned whole, including the part
            // outside it.
            if (GFRectIntersectsRect(v, content)) out.push_back(v);
            continue;
        }
        const GFRect i = GFRectIntersection(v, content);
        // In paged mode rects are clipped, and slivers under a tenth of the original width or
        // height are dropped, as they are mostly overlap from the next page: of a rect 100 wide, 8
        // are dropped and 10 are kept.
        if (GFRectIsNull(i) || i.size.width < v.size.width / 10 || i.size.height < v.size.height / 10) continue;
        out.push_back(i);
    }
    return out;
}

std::vector<GFRect> FLEPubContentViewController::arrayOfVisibleRectsFromRects(const std::vector<GFRect>& rects) {
    if (!_paginatingWebView) return {};
    return arrayOfVisibleRectsFromRects_contentRect(rects, rectForVisibleContent(_paginatingWebView.get()));
}

std::vector<GFRect> FLEPubContentViewController::arrayOfVisibleRectsFromRects_contentRect(const std::vector<GFRect>& rects,
                                                                                        GFRect c) const {
    if (!_paginatingWebView || _paginatingWebView->bounds().size.width < 2 * pageSize().width)
        return arrayOfVisibleRectsFromRects_inContentRect(rects, c);
    // Two pages side by side: each half keeps its own rects.
    const double half = c.size.width * 0.5;
    // In paged mode a rect across the middle is split in two. With content from 0 to 620 the
    // halves meet at 310, and a rect from 250 to 370 gives one piece of 60 in each. Rects of the
    // left half come first in the result.
    std::vector<GFRect> out = arrayOfVisibleRectsFromRects_inContentRect(rects, GFRect{c.origin, {half, c.size.height}});
    const std::vector<GFRect> right =
        arrayOfVisibleRectsFromRects_inContentRect(rects, GFRect{{c.origin.x + half, c.origin.y}, {half, c.size.height}});
    out.insert(out.end(), right.begin(), right.end());
    return out;
}

void FLEPubContentViewController::paginatingWebViewDidFinishLayout(FLWebView* webView) {
    auto* web = dynamic_cast<PaginatingWebView*>(webView);
    if (!web) return;
    // Stored before the delegate is told, so that a delegate asking for totalPages() in its
    // callback gets the new count. This also ends the unknown state set by impl_setNeedsRestyle.
    setTotalPages(int64_t(web->pageCount()));
    if (auto held = weakDelegate().lock();
        held && obRespondsToSelector(held.object.get(), OB_SEL("contentViewControllerDidFinishLayout:")))
        held->contentViewControllerDidFinishLayout(this);
    reportLayoutToTestDriver(web);
}

void FLEPubContentViewController::reportLayoutToTestDriver(PaginatingWebView* web) {
    // The in-app test driver belongs to the developer tools; it is found by name.
    OBClass* driverClass = obClassNamed("DXTestDriver");
    Ref<OBObject> driver = driverClass ? obSend<Ref<OBObject>>(driverClass, OB_SEL("shared")) : nullptr;
    if (!driver || !obSend<bool>(driver.get(), OB_SEL("testingLayout"))) return;
    // Taken from the web view, so the key describes the configuration this layout was made with.
    auto* c = dynamic_cast<FLFlowingBookPlistConfiguration*>(web->configuration());
    const OBValue bookKey = obSendBoxed(driverClass, obSel("getBookKeyWithBook:style:geometry:"),
                                        {OBValue(book()), OBValue(c ? c->style() : Ref<ContentStyle>()), OBValue(c)});
    // A view without a document still reports, under the ordinal no document has.
    const Ref<FLDocument> doc = document();
    OBDictionary job{{"href", OBValue(doc ? doc->href() : std::string())},
                     {"documentOrdinal", OBValue(doc ? int64_t(doc->documentOrdinal()) : int64_t(INT32_MIN))}};
    const int64_t pages = int64_t(web->pageCount());
    OBDictionary info{{"book", bookKey}, {"job", OBValue(job)}, {"fail", OBValue(pages == 0)}};
    // Zero pages count as a failed layout, and the render tree is then sent as an empty string
    // instead of being written out.
    obSendBoxed(driver.get(), obSel("presentationControllerFinishedWebRendering:renderTree:pageCount:"),
                {OBValue(info), OBValue(pages != 0 ? web->renderTreeExternalRepresentation() : std::string()), OBValue(pages)});
}

void FLEPubContentViewController::scrollViewDidScroll(UXScrollView* scrollView) {
    // The adornment view is given no delegate in this class, so moving it does not call back here
    // and start a loop.
    if (isScroll() && _adornmentScrollView && scrollView)
        _adornmentScrollView->setContentOffset_animated(_adornmentContentOffsetBasedOnScrollView(scrollView), false);
}

void FLEPubContentViewController::scrollViewDidEndZooming_withView_atScale(UXScrollView* scrollView, UXView*, GFFloat) {
    // Zooming changes the content width, on which the offset of labels at the right depends, so
    // the adornments are placed anew even if the offset stayed the same.
    scrollViewDidScroll(scrollView);
}

GFPoint FLEPubContentViewController::_adornmentContentOffsetBasedOnScrollView(UXScrollView* scrollView) const {
    GFPoint offset = scrollView->contentOffset();
    auto* c = dynamic_cast<FLFlowingBookPlistConfiguration*>(configuration());
    // Labels on the right of a vertical layout have to follow the right edge of the zoomed
    // content; in other cases the web view's offset is used as it is.
    if (_adornmentScrollView && c && !c->pageLabelOnLeft() && layout() == 2) {
        const double a = _adornmentScrollView->frame().size.width, cw = scrollView->contentSize().width,
                     f = scrollView->frame().size.width;
        // The adornment width a cancels out, leaving offset.x + f - cw. With f = 400 and zoomed
        // content of 500, an offset of 100, the right end, becomes 0, and an offset of 30 becomes
        // -70. Without zoom cw equals f and nothing changes.
        offset.x = offset.x + (a - cw) - (a - f);
    }
    return offset;
}

// --- Registration ---------------------------------------------------------------------------------------

void FLEPubContentViewController::obRegister(OBRegistry& r) {
    using C = FLEPubContentViewController;
    // Ties selector strings to methods, so that calls by selector find them; the tap recognizer,
    // for one, relies on "tappedAdornment:" being spelled the same here and in
    // impl_viewDidLayoutSubviews. Entries under "dispatched" name the impl_ methods, those under
    // "exposed" the plain ones, and a new method must follow the same split.
    r.def<C, FLHTMLContentViewController>("FLEPubContentViewController")
        .adopts("PaginatingWebViewContentBasedOverlayDelegate")
        .adopts("PaginatingWebViewDelegate")
        .adopts("UXScrollViewDelegate")
        .adopts("UXGestureRecognizerDelegate")
        .ivar("pendingLocation", &C::_pendingLocation)
        .ivar("adornmentTapRecognizer", &C::_adornmentTapRecognizer)
        .ivar("shouldScrollToEnd", &C::_shouldScrollToEnd)
        .ivar("pendingAdjustForScrollMode", &C::_pendingAdjustForScrollMode)
        .ivar("adornmentScrollView", &C::_adornmentScrollView)
        .property("pendingLocation", &C::pendingLocation, &C::setPendingLocation)
        .property("shouldScrollToEnd", &C::shouldScrollToEnd, &C::setShouldScrollToEnd)
        .property("pendingAdjustForScrollMode", &C::pendingAdjustForScrollMode, &C::setPendingAdjustForScrollMode)
        .exposed("adornmentScrollView", &C::adornmentScrollView)
        .exposed("contentRectForLocation:", &C::contentRectForLocation)
        .dispatched("releaseViews", &C::impl_releaseViews)
        .dispatched("loadView", &C::impl_loadView)
        .dispatched("load", &C::impl_load)
        .dispatched("viewDidLoad", &C::impl_viewDidLoad)
        .dispatched("viewWillAppear:", &C::impl_viewWillAppear)
        .exposed("updateWebViewFrame", &C::updateWebViewFrame)
        .dispatched("viewDidLayoutSubviews", &C::impl_viewDidLayoutSubviews)
        .exposed("tappedAdornment:", &C::tappedAdornment)
        .exposed("gestureRecognizer:shouldReceiveTouch:", &C::gestureRecognizer_shouldReceiveTouch)
        .exposed("paginatingWebView", &C::paginatingWebView)
        .exposed("webView", &C::webView)
        .dispatched("setNeedsRestyle", &C::impl_setNeedsRestyle)
        .exposed("setConfiguration:", &C::setConfiguration)
        .exposed("setPageOffset:", &C::setPageOffset)
        .exposed("setPageOffset:shouldScroll:refreshHighlights:", &C::setPageOffset_shouldScroll_refreshHighlights)
        .dispatched("pageRangeForLocation:", &C::impl_pageRangeForLocation)
        .dispatched("isLocationVisible:", &C::impl_isLocationVisible)
        .exposed("scrollToPage:", &C::scrollToPage)
        .exposed("scrollToEnd", &C::scrollToEnd)
        .exposed("scrollingPageWidth", &C::scrollingPageWidth)
        .exposed("scrollingPageHeight", &C::scrollingPageHeight)
        .exposed("_adornmentContentOffsetBasedOnScrollView:", &C::_adornmentContentOffsetBasedOnScrollView)
        .exposed("_ensureLocationVisible:", &C::_ensureLocationVisible)
        .exposed("_ensureLocationVisible:adjustForScrollMode:", &C::_ensureLocationVisible_adjustForScrollMode)
        .exposed("ensureLocationVisible:", &C::ensureLocationVisible)
        .dispatched("ensureLocationVisible:adjustForScrollMode:", &C::impl_ensureLocationVisible_adjustForScrollMode)
        .exposed("_showPage:", &C::_showPage)
        .exposed("_showPage:shouldScroll:refreshHighlights:", &C::_showPage_shouldScroll_refreshHighlights)
        .dispatched("isPlayingMedia", &C::impl_isPlayingMedia)
        .dispatched("currentLocation", &C::impl_currentLocation)
        .exposed("contentReady", &C::contentReady)
        .exposed("totalPages", &C::totalPages)
        .exposed("setTheme:", &C::setTheme)
        .exposed("shouldApplyPageColor", &C::shouldApplyPageColor)
        .dispatched("supportsNotesAndHighlights", &C::impl_supportsNotesAndHighlights)
        .exposed("indexOfPathPrecedingRect:physicalPageMap:", &C::indexOfPathPrecedingRect_physicalPageMap)
        .dispatched("pageTitlesForPageOffset:", &C::impl_pageTitlesForPageOffset)
        .dispatched("rectForLocation:", &C::impl_rectForLocation)
        .exposed("paginatingWebViewDidFinishLayout:", &C::paginatingWebViewDidFinishLayout)
        .exposed("pageProgressionDirectionForPaginatingWebView:", &C::pageProgressionDirectionForPaginatingWebView)
        .exposed("scrollViewDidScroll:", &C::scrollViewDidScroll)
        .exposed("scrollViewDidEndZooming:withView:atScale:", &C::scrollViewDidEndZooming_withView_atScale)
        .dispatched("_isDoubleWide", &C::impl__isDoubleWide)
        .exposed("webViewDidFinishLoad:", &C::webViewDidFinishLoad)
        .exposed("webView:didFailLoadWithError:", &C::webView_didFailLoadWithError)
        .dispatched("didReceiveMemoryWarning", &C::impl_didReceiveMemoryWarning)
        .dispatched("viewWillTransitionToSize:withTransitionCoordinator:", &C::impl_viewWillTransitionToSize);
}
