/*
 * Keeps a strip of documents in one continuous scroll view, adding neighbours from the data source
 * when the viewport passes an end and removing those out of reach. _pages and the wrapper views in
 * the container stay in the same strip order, which placing and trimming rely on. Each layout of
 * the scroll view runs continuousWebScrollViewDidLayout, which fills the strip, turns scroll
 * offsets into page numbers and refreshes upsell visibility and clipping. Frames are rebuilt by
 * resetContentFrames from the place that recordFirstPagePercent stored, so recording comes first.
 */
#include "FLScrollingPageViewController.h"

#include "FLPageWrapperView.h"
#include "FLScrollAxis.h"
#include "FLScrollingPageViewControllerView.h"

#include "app/reader/shell/content/FLContentViewController.h"
#include "app/reader/shell/content/FLUpsellContentViewController.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXControl.h"
#include "platform/ui/UXPageViewControllerDataSource.h"
#include "platform/ui/UXPageViewControllerDelegate.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTouch.h"
#include "platform/ui/UXTraitCollection.h"
#include "platform/ui/UXViewControllerTransitionCoordinator.h"
#include "platform/ui/UXWindow.h"
#include "platform/web/view/UXWebView.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(FLScrollingPageViewController);

using namespace flscrollaxis;

namespace {
// A document's web view: its view's first subview, when that is one.
UXWebView* webViewOf(UXViewController* page) {
    // Asking an unloaded page for its view would load it, so that is tested first, and front()
    // needs a subview to exist.
    if (!page || !page->isViewLoaded() || page->view()->subviews().empty()) return nullptr;
    return dynamic_cast<UXWebView*>(page->view()->subviews().front().get());
}

// The chapter's own answers, found by name (the chapters are the EPUB reader's).
double answeredNumber(UXViewController* page, const char* selector) {
    const OBSel sel = obSel(selector);
    // A page that does not answer gives 0, which followReadingPosition takes as having no page
    // length.
    return page && obRespondsToSelector(page, sel) ? obSend<double>(page, sel) : 0;
}
bool isRightToLeft(UXViewController* page) {
    auto* content = dynamic_cast<FLContentViewController*>(page);
    // Pages that are not content controllers count as left to right.
    return content && content->pageProgressionDirection() == 1;
}
void scrollToEnd(UXViewController* page) {
    static const OBSel sel = obSel("scrollToEnd");
    // A page that does not answer stays where it is.
    if (page && obRespondsToSelector(page, sel)) obSend<void>(page, sel);
}
}  // namespace

FLScrollingPageViewController::~FLScrollingPageViewController() { releaseViews(); }

// The root view holds the scroll view too, so letting go of it here need not destroy it. The
// delegate and target links are cut first, so that neither the scroll view nor the recognizer
// calls a controller that is gone.
void FLScrollingPageViewController::releaseViews() {
    if (_scrollView) _scrollView->setDelegate(nullptr);
    _scrollView = nullptr;
    if (_pageChangeTapRecognizer) {
        _pageChangeTapRecognizer->setDelegate(nullptr);
        _pageChangeTapRecognizer->removeTarget_action(this, obSel("handlePageChangeTap:"));
    }
    _pageChangeTapRecognizer = nullptr;
}

bool FLScrollingPageViewController::gestureRecognizerShouldBegin(UXGestureRecognizer* recognizer) {
    // Only the page change tap is restricted; other recognizers that ask this delegate may begin.
    if (!recognizer || recognizer != _pageChangeTapRecognizer.get()) return true;
    UXView* view = recognizer->view();
    if (!view) return false;
    const GFRect b = view->bounds();
    const bool phone = view->traitCollection()->userInterfaceIdiom() != UXUserInterfaceIdiomPad;
    // The tap counts within a band at the left or right edge: 80 points on anything but a pad, and
    // on a pad 82 when wider than tall, else 110. On a phone view 320 wide, x up to 80 or from 240
    // begins the tap, and 160 does not.
    const double margin = phone ? 80 : b.size.width > b.size.height ? 82 : 110;
    const double x = recognizer->locationInView(view).x;
    return x >= GFRectGetMaxX(b) - margin || x <= GFRectGetMinX(b) + margin;
}

bool FLScrollingPageViewController::gestureRecognizer_shouldReceiveTouch(UXGestureRecognizer* recognizer, UXTouch* touch) {
    if (!recognizer || recognizer != _pageChangeTapRecognizer.get()) return true;
    UXView* touched = touch ? touch->view() : nullptr;
    if (!touched) return true;
    // Buttons and other controls keep their own taps, even inside the edge bands.
    if (dynamic_cast<UXControl*>(touched)) return false;
    // A view two levels below a table view, such as a cell's content, keeps its touch so that the
    // row can be chosen. With fewer ancestors the cast gets null and the touch is accepted.
    UXView* above = touched->superview() ? touched->superview()->superview() : nullptr;
    return !dynamic_cast<UXTableView*>(above);
}

Ref<FLScrollingPageViewController> FLScrollingPageViewController::makeWithTransitionStyle_navigationOrientation_options(
    int64_t style, int64_t orientation, const OBDictionary& options) {
    Ref<FLScrollingPageViewController> controller = makeController<FLScrollingPageViewController>();
    // The orientation has to be set before the view loads, because impl_loadView builds the scroll
    // view for it.
    controller->initWithTransitionStyle_navigationOrientation_options(style, orientation, options);
    return controller;
}

void FLScrollingPageViewController::initWithTransitionStyle_navigationOrientation_options(int64_t style,
                                                                                        int64_t orientation,
                                                                                        const OBDictionary& options) {
    // The reader's spacing key is the base's.
    OBDictionary pager = options;
    // Works on a copy, so the caller's dictionary is unchanged. Without the reader's key, a
    // spacing given under the base's own key stands.
    if (options.contains(FLPageViewControllerOptionInterPageSpacingKey))
        pager.set(std::string(UXPageViewControllerOptionInterPageSpacingKey), options[FLPageViewControllerOptionInterPageSpacingKey]);
    UXPageViewController::initWithTransitionStyle_navigationOrientation_options(style, orientation, pager);
}

bool FLScrollingPageViewController::isVertical() const {
    return navigationOrientation() == UXPageViewControllerNavigationOrientationVertical;
}

GFRect FLScrollingPageViewController::viewport() const {
    if (!_scrollView) return {};
    // The visible part of the strip in the container's coordinates, the same ones the wrappers'
    // frames use, so the two can be compared directly. It is empty before the view is loaded.
    return _scrollView->convertRect_toView(_scrollView->bounds(), _scrollView->containerView());
}

GFSize FLScrollingPageViewController::pageSize() const { return _scrollView ? _scrollView->bounds().size : GFSize{}; }

// --- Views -------------------------------------------------------------------------------------------

void FLScrollingPageViewController::impl_loadView() {
    UXWindow* main = UXApplication::sharedApplication() ? UXApplication::sharedApplication()->keyWindow() : nullptr;
    // Without a key window the screen's bounds serve as the first size; the flexible masks adapt
    // it later.
    const GFRect bounds = main ? main->bounds() : UXScreen::mainScreen()->bounds();
    Ref<UXView> root = UXView::makeWithFrame<FLScrollingPageViewControllerView>(bounds);
    root->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    _scrollView = FLContinuousWebScrollView::makeWithFrame_orientation(
        root->bounds(), isVertical() ? FLContinuousWebScrollView::OrientationVertical : FLContinuousWebScrollView::OrientationHorizontal);
    _scrollView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    _scrollView->setDelegate(this);
    // The strip scrolls freely across documents. Settling on a whole page is left to snapToPage,
    // which endDrag calls when the scroll view asks for it.
    _scrollView->setPagingEnabled(false);
    _pageChangeTapRecognizer = UXTapGestureRecognizer::makeWithTarget_action<UXTapGestureRecognizer>(this, obSel("handlePageChangeTap:"));
    _pageChangeTapRecognizer->setDelegate(this);
    _scrollView->addGestureRecognizer(_pageChangeTapRecognizer.get());
    root->addSubview(_scrollView.get());
    _clipsToBounds = false;
    setView(root.get());
    // Has to follow setView, because updateClipping returns early while no view is loaded.
    updateClipping();
}

void FLScrollingPageViewController::setClipsToBounds(bool clips) {
    _clipsToBounds = clips;
    updateClipping();
}

// Applies the one clipping flag at every level, from the root's subviews through each document's
// view to its adornment and web scroller, since one clipping view in between would cut off what
// the levels below draw outside it. Documents whose views are not loaded are skipped and get the
// flag on a later call.
void FLScrollingPageViewController::updateClipping() {
    if (!isViewLoaded() || !_scrollView) return;
    _scrollView->setClipsToBounds(_clipsToBounds);
    static const OBSel adornmentSel = obSel("adornmentScrollView");
    for (const Ref<UXViewController>& page : _pages) {
        if (!dynamic_cast<FLContentViewController*>(page.get()) || !page->isViewLoaded()) continue;
        page->view()->setClipsToBounds(_clipsToBounds);
        if (obRespondsToSelector(page.get(), adornmentSel))
            if (Ref<UXView> adornment = obCast<UXView>(obSendBoxed(page.get(), adornmentSel).object()))
                adornment->setClipsToBounds(_clipsToBounds);
        if (UXWebView* web = webViewOf(page.get())) {
            web->setClipsToBounds(_clipsToBounds);
            if (web->scroller()) web->scroller()->setClipsToBounds(_clipsToBounds);
        }
    }
    for (const Ref<UXView>& sub : view()->subviews()) sub->setClipsToBounds(_clipsToBounds);
}

Ref<UXView> FLScrollingPageViewController::wrap(UXViewController* page, GFRect frame, bool first) {
    // The first document placed in an empty strip gets the special wrapper class; neighbours get
    // plain views.
    Ref<UXView> wrapper = first ? Ref<UXView>(UXView::makeWithFrame<FLPageWrapperView>(frame)) : UXView::make(frame);
    wrapper->setClipsToBounds(_clipsToBounds);
    // setViewControllers has already added its pages as children, while neighbours from the data
    // source are new, so the parent is checked to avoid adding one twice.
    if (page->parentViewController() != this) addChildViewController(page);
    page->view()->setFrame(wrapper->bounds());
    page->view()->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    wrapper->addSubview(page->view());
    // Sent after the view is in its wrapper, which completes the move begun by
    // addChildViewController.
    page->didMoveToParentViewController(this);
    return wrapper;
}

UXView* FLScrollingPageViewController::wrapperOf(UXViewController* page) const {
    if (!page || !page->isViewLoaded() || !_scrollView) return nullptr;
    UXView* wrapper = page->view()->superview();
    // Guards against a view whose parent is something other than a strip wrapper. Null therefore
    // means not placed in the strip, and callers rely on that.
    return wrapper && wrapper->superview() == _scrollView->containerView() ? wrapper : nullptr;
}

bool FLScrollingPageViewController::meetsViewport(UXViewController* page) const {
    UXView* wrapper = wrapperOf(page);
    return wrapper && GFRectIntersectsRect(wrapper->frame(), viewport());
}

// Takes the page out of _pages, the container and the child controllers together, so the three
// stay in step. The index must be valid; later pages move down by one.
void FLScrollingPageViewController::removePage(size_t index) {
    // This reference keeps the page alive after the erase, which may drop the last other one.
    Ref<UXViewController> page = _pages[index];
    _pages.erase(_pages.begin() + ptrdiff_t(index));
    // Looked up before the page's view is detached, because the wrapper is found through that
    // view's superview.
    UXView* wrapper = wrapperOf(page.get());
    page->willMoveToParentViewController(nullptr);
    if (page->isViewLoaded()) page->view()->removeFromSuperview();
    if (wrapper) wrapper->removeFromSuperview();
    page->removeFromParentViewController();
}

// --- The documents ------------------------------------------------------------------------------------------

OBArray FLScrollingPageViewController::viewControllers() {
    OBArray all, shown;
    for (const Ref<UXViewController>& page : _pages) all.push_back(OBValue(Ref<OBObject>(page)));
    if (!isViewLoaded() || !_scrollView) return all;
    // A pending layout can add or remove documents, so it is finished before testing which ones
    // meet the viewport.
    _scrollView->layoutIfNeeded();
    for (const Ref<UXViewController>& page : _pages)
        if (meetsViewport(page.get())) shown.push_back(OBValue(Ref<OBObject>(page)));
    // If no document meets the viewport, the whole list is returned, so the result is empty only
    // when there are no documents.
    return shown.empty() ? all : shown;
}

OBArray FLScrollingPageViewController::offscreenViewControllers() const {
    OBArray offscreen;
    if (!isViewLoaded()) return offscreen;
    for (const Ref<UXViewController>& page : _pages)
        if (page->isViewLoaded() && !meetsViewport(page.get())) offscreen.push_back(OBValue(Ref<OBObject>(page)));
    return offscreen;
}

UXViewController* FLScrollingPageViewController::focusedViewController() const {
    // The first page is the answer when no document overlaps the viewport.
    UXViewController* best = _pages.empty() ? nullptr : _pages.front().get();
    GFFloat most = 0;
    const bool v = isVertical();
    for (const Ref<UXViewController>& page : _pages) {
        UXView* wrapper = wrapperOf(page.get());
        if (!wrapper) continue;
        const GFRect overlap = GFRectIntersection(wrapper->frame(), viewport());
        const GFFloat share = GFRectIsNull(overlap) ? 0 : along(overlap.size, v);
        // The comparison is strict, so on a tie the earlier document keeps the focus. With 300
        // points of one document and 480 of the next in view, the second wins.
        if (share > most) {
            most = share;
            best = page.get();
        }
    }
    return best;
}

UXViewController* FLScrollingPageViewController::viewControllerForView(UXView* view) const {
    for (const Ref<UXViewController>& page : _pages)
        if (page->isViewLoaded() && page->view() == view) return page.get();
    return nullptr;
}

void FLScrollingPageViewController::setViewControllers_direction_animated_completion(
    const std::vector<Ref<UXViewController>>& controllers, int64_t, bool, const Completion&) {
    // The same list again keeps the placed views and their scroll positions. A different one
    // empties the strip first, so installAdjacentPages starts over at the current viewport.
    if (controllers != _pages) {
        while (!_pages.empty()) removePage(_pages.size() - 1);
        _pages = controllers;
        for (const Ref<UXViewController>& page : _pages) addChildViewController(page.get());
    }
    installAdjacentPages();
    tellUpsellVisibility();
}

Ref<UXViewController> FLScrollingPageViewController::neighbourOf(UXViewController* page, bool after) {
    auto* source = dynamic_cast<UXPageViewControllerDataSource*>(dataSource());
    // Without a suitable data source there are no neighbours, and the strip treats that like the
    // end of the book.
    if (!source || !page) return nullptr;
    return Ref(after ? source->pageViewController_viewControllerAfterViewController(this, page)
                     : source->pageViewController_viewControllerBeforeViewController(this, page));
}

// Fills the strip until it covers the viewport, sets the insets where the book ends, then trims
// what is out of reach. It does nothing before the view is loaded. The delegate is told once at
// the end, with the list as it was before, and only if documents were added or removed in the
// process.
void FLScrollingPageViewController::installAdjacentPages() {
    if (!isViewLoaded() || !_scrollView) return;
    const bool v = isVertical();
    UXView* container = _scrollView->containerView();
    const GFRect port = viewport();
    const GFFloat lo = minAlong(port, v), hi = maxAlong(port, v), spacing = interPageSpacing();
    const GFSize size = port.size;
    if (container->subviews().empty()) {
        // The first placed is the last given, at the viewport; the rest come with the next layout.
        if (_pages.empty()) return;
        Ref<UXViewController> last = _pages.back();
        container->addSubview(wrap(last.get(), placedAlong(lo, size, v), true).get());
        // The index does not advance, because each removal shifts the next page to 0. The loop
        // ends when the last given page is alone.
        for (size_t i = 0; i + 1 < _pages.size();) removePage(i);
        _scrollView->setContentOffset(_scrollView->contentOffset());
        _scrollView->setNeedsLayout();
        return;
    }
    GFEdgeInsets insets = _scrollView->contentInset();
    // References into the local copy, so the loops below can work for both axes. Nothing reaches
    // the scroll view until setContentInset near the end.
    GFFloat& startInset = v ? insets.top : insets.left;
    GFFloat& endInset = v ? insets.bottom : insets.right;
    OBArray previous;
    for (const Ref<UXViewController>& page : _pages) previous.push_back(OBValue(Ref<OBObject>(page)));
    bool changed = false;
    const std::vector<UXWebView*> webs = _scrollView->webViews();
    // Forward.
    GFFloat end = _pages.empty() || !wrapperOf(_pages.back().get()) ? hi : maxAlong(wrapperOf(_pages.back().get())->frame(), v);
    while (hi > end && !_pages.empty()) {
        Ref<UXViewController> next = neighbourOf(_pages.back().get(), true);
        if (!next) {
            // The book's end: the strip stops there, a screen later while the last document has more to show.
            GFFloat inset = -(along(_scrollView->contentSize(), v) - end);
            if (UXWebView* web = webs.empty() ? nullptr : webs.back(); web && web->scroller()) {
                UXScrollView* inner = web->scroller();
                if (along(inner->contentOffset(), v) < along(inner->contentSize(), v) - along(inner->bounds().size, v))
                    inset += along(web->bounds().size, v);
            }
            endInset = inset;
            break;
        }
        _pages.push_back(next);
        // With a viewport of 0 to 800, an end at 700 and a spacing of 20, the new document starts
        // at 720 and the end moves to 720 + 800 = 1520, which covers the viewport and ends the
        // loop.
        container->addSubview(wrap(next.get(), placedAlong(end + spacing, size, v), false).get());
        end += spacing + along(size, v);
        // There is a document here now, so an inset left from an earlier end of the book no longer
        // applies.
        endInset = 0;
        // A document joins the strip showing the side that touches its neighbour. Going forward
        // that is its start, except in a horizontal right-to-left book, where page 0 lies at the
        // right and the touching left side is the end.
        if (!v && isRightToLeft(next.get())) scrollToEnd(next.get());
        changed = true;
    }
    // Backward.
    GFFloat start = _pages.empty() || !wrapperOf(_pages.front().get()) ? lo : minAlong(wrapperOf(_pages.front().get())->frame(), v);
    while (lo < start && !_pages.empty()) {
        Ref<UXViewController> before = neighbourOf(_pages.front().get(), false);
        if (!before) {
            // Moves the lowest offset up to the first document. With a start at 5000 the inset is
            // -5000, so scrolling stops at 5000. While the first web view is still scrolled into
            // its content, a screen of 800 is left before it, giving 800 - 5000 = -4200.
            GFFloat inset = -start;
            if (UXWebView* web = webs.empty() ? nullptr : webs.front(); web && web->scroller() && along(web->scroller()->contentOffset(), v) > 0)
                inset = along(web->bounds().size, v) - start;
            startInset = inset;
            break;
        }
        _pages.insert(_pages.begin(), before);
        Ref<UXView> wrapper = wrap(before.get(), placedAlong(start - along(size, v) - spacing, size, v), false);
        // Index 0 keeps the container's subviews in the order of _pages; recordFirstPagePercent
        // takes the front subview as the first document.
        container->insertSubview_atIndex(wrapper.get(), 0);
        start -= spacing + along(size, v);
        startInset = 0;
        // The mirror of the forward case: a document placed before the others touches them with
        // its end, unless the book runs right to left horizontally.
        if (v || !isRightToLeft(before.get())) scrollToEnd(before.get());
        changed = true;
    }
    // Out of reach, never the last one left.
    while (_pages.size() >= 2 && wrapperOf(_pages.back().get()) &&
           minAlong(wrapperOf(_pages.back().get())->frame(), v) > hi + spacing) {
        removePage(_pages.size() - 1);
        changed = true;
    }
    while (_pages.size() >= 2 && wrapperOf(_pages.front().get()) &&
           maxAlong(wrapperOf(_pages.front().get())->frame(), v) < lo - spacing) {
        removePage(0);
        changed = true;
    }
    _scrollView->setContentInset(insets);
    if (changed) tellDelegateChanged(previous);
}

void FLScrollingPageViewController::purgeCachedPages() {
    // Runs from the back so that a removal does not shift the pages still to be looked at. At
    // least one page stays, and pages in view are kept.
    for (size_t i = _pages.size(); i-- > 0;)
        if (_pages.size() > 1 && _pages[i]->isViewLoaded() && wrapperOf(_pages[i].get()) && !meetsViewport(_pages[i].get()))
            removePage(i);
}

// --- Following the reading position ---------------------------------------------------------------------------

bool FLScrollingPageViewController::followReadingPosition() {
    // Needs the scroll view to exist. Returns whether the page number of at least one document
    // changed.
    const bool v = isVertical();
    const GFPoint outer = _scrollView->contentOffset();
    const GFRect port = _scrollView->bounds();
    bool changed = false;
    // Goes over a copy, because setting a page offset calls into the document and may lead to a
    // change of _pages.
    for (const Ref<UXViewController>& page : std::vector<Ref<UXViewController>>(_pages)) {
        auto* content = dynamic_cast<FLContentViewController*>(page.get());
        UXWebView* web = webViewOf(page.get());
        if (!content || !web || !web->scroller() || content->isLoading()) continue;
        UXScrollView* inner = web->scroller();
        // The web view's rectangle is brought into the scroll view's coordinates, where the
        // bounds' origin is the content offset, so both can be compared with the offset directly.
        const GFRect r = web->convertRect_toView(web->bounds(), _scrollView.get());
        const bool meets = GFRectIntersectsRect(r, port);
        const bool rtl = !v && content->pageProgressionDirection() == 1;
        GFFloat at = along(inner->contentOffset(), v);
        const double pageLength = v ? answeredNumber(page.get(), "scrollingPageHeight") : answeredNumber(page.get(), "scrollingPageWidth");
        if (v) at += content->contentInsets().top;
        else if (rtl) at = inner->contentSize().width - (at + pageLength);
        if (meets) {
            // How far the viewport's start lies past the web view's start is added to the inner
            // offset, as the outer and the inner scroll each cover part of the way. An inner
            // offset of 1200 with the viewport 150 into the web view gives 1350. Right to left,
            // moving right goes back in the book, so the distance is subtracted.
            const GFFloat d = along(outer, v) - minAlong(r, v);
            at += rtl ? -d : d;
        } else if (maxAlong(r, v) <= minAlong(port, v)) {
            // Wholly before the viewport: it waits at its end, so coming back continues there.
            inner->setContentOffset(withAlong(inner->contentOffset(), along(inner->contentSize(), v) - along(inner->bounds().size, v), v));
        } else {
            // Wholly after the viewport: it waits at its start, where a reader scrolling on will
            // enter it.
            inner->setContentOffset(withAlong(inner->contentOffset(), 0, v));
        }
        // Written this way round so that a NaN is skipped along with zero and negative lengths.
        if (!(pageLength > 0)) continue;
        // A position of 1350 with pages of 600 gives floor(2.25) = 2. Positions before the start,
        // as when bouncing, are held at page 0.
        const int64_t number = std::max<int64_t>(0, int64_t(std::floor(at / pageLength)));
        // This runs on every layout, so an unchanged number must not count as news for the
        // delegate.
        if (number == content->pageOffset()) continue;
        static const OBSel set = obSel("setPageOffset:shouldScroll:refreshHighlights:");
        // The number follows from scrolling that has already happened, so the document is asked to
        // take it without scrolling again.
        if (obRespondsToSelector(content, set)) obSend<void>(content, set, number, false, false);
        else content->setPageOffset(number);
        changed = true;
    }
    return changed;
}

void FLScrollingPageViewController::continuousWebScrollViewDidLayout(FLContinuousWebScrollView*) {
    // The neighbours are installed first, so that page numbers and upsell visibility are worked
    // out for the strip as it now stands.
    installAdjacentPages();
    // An empty list of previous pages marks a change of page number within the same documents.
    if (followReadingPosition()) tellDelegateChanged({});
    tellUpsellVisibility();
    // Documents placed meanwhile take the clipping of the moment.
    updateClipping();
}

void FLScrollingPageViewController::tellDelegateChanged(const OBArray& previous) {
    if (auto* d = dynamic_cast<UXPageViewControllerDelegate*>(delegate()))
        d->pageViewController_didFinishAnimating_previousViewControllers_transitionCompleted(this, true, previous, false);
}

void FLScrollingPageViewController::tellUpsellVisibility() {
    for (const Ref<UXViewController>& page : _pages)
        if (auto* upsell = dynamic_cast<FLUpsellContentViewController*>(page.get()))
            upsell->setVisibleInScrollMode(meetsViewport(upsell));
}

// --- Sizes -------------------------------------------------------------------------------------------------

void FLScrollingPageViewController::recordFirstPagePercent(bool ownSize) {
    if (!_scrollView || _scrollView->containerView()->subviews().empty()) return;
    const bool v = isVertical();
    UXView* first = _scrollView->containerView()->subviews().front().get();
    const GFFloat length = (ownSize ? along(first->frame().size, v) : along(pageSize(), v)) + interPageSpacing();
    if (length > 0) _preRotationFirstPagePercent = (minAlong(first->frame(), v) - along(_scrollView->contentOffset(), v)) / length;
}

void FLScrollingPageViewController::resetContentFrames() {
    if (!_scrollView) return;
    const bool v = isVertical();
    const GFSize size = pageSize();
    const GFFloat step = along(size, v) + interPageSpacing();
    // Turns the fraction back into a position at the current size. With -0.5 and pages of 580 + 20
    // = 600, the first document starts 300 before the offset, and the others follow one step
    // apart.
    GFFloat p = GFFloat(_preRotationFirstPagePercent) * step + along(_scrollView->contentOffset(), v);
    for (const Ref<UXView>& wrapper : _scrollView->containerView()->subviews()) {
        wrapper->setFrame(placedAlong(p, size, v));
        p += step;
    }
}

void FLScrollingPageViewController::scrollModeMustDie() {
    if (!isViewLoaded()) return;
    // Measures by the frames' own size, so documents laid out at an older size keep the same share
    // scrolled past at the new one.
    recordFirstPagePercent(true);
    resetContentFrames();
}

UXViewController* FLScrollingPageViewController::referencePage() const {
    if (_pages.empty()) return nullptr;
    // The first content document in the list decides the direction, since other kinds of page have
    // none. Right to left picks the last page in the strip, otherwise the first; a vertical strip
    // uses the first.
    if (!isVertical())
        for (const Ref<UXViewController>& page : _pages)
            if (dynamic_cast<FLContentViewController*>(page.get())) return isRightToLeft(page.get()) ? _pages.back().get() : _pages.front().get();
    return _pages.front().get();
}

void FLScrollingPageViewController::scrollReferencePageToEnd() {
    UXViewController* reference = referencePage();
    if (!reference) return;
    // The layout is forced inside the block, so the jump does not become part of an animation
    // already running around it.
    UXView::performWithoutAnimation([&] {
        scrollToEnd(reference);
        if (UXWebView* web = webViewOf(reference); web && web->scroller()) web->scroller()->layoutIfNeeded();
    });
}

void FLScrollingPageViewController::impl_viewWillAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<UXPageViewController>(), OB_SEL("viewWillAppear:"), animated);
    scrollModeMustDie();
    // With several documents in the strip the reference page meets its neighbour at its end, so it
    // is put back there after the frames were rebuilt.
    if (_pages.size() > 1) scrollReferencePageToEnd();
    installAdjacentPages();
}

void FLScrollingPageViewController::impl_viewDidLayoutSubviews() {
    // Recording and resetting with the same page size leaves the first document where it was; the
    // step gives every wrapper the current size and lines the others up behind it.
    recordFirstPagePercent(false);
    resetContentFrames();
}

void FLScrollingPageViewController::impl_didReceiveMemoryWarning() {
    obSendSuper<void>(this, obClassOf<UXPageViewController>(), OB_SEL("didReceiveMemoryWarning"));
    purgeCachedPages();
}

void FLScrollingPageViewController::impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator) {
    // The documents clip while the size changes, so none shows outside the strip.
    setClipsToBounds(true);
    obSendSuper<void>(this, obClassOf<UXPageViewController>(), OB_SEL("viewWillTransitionToSize:withTransitionCoordinator:"),
                      size, coordinator);
    installAdjacentPages();
    // Taken before the transition runs, against the page size of the moment.
    recordFirstPagePercent(false);
    auto* transition = dynamic_cast<UXViewControllerTransitionCoordinator*>(coordinator);
    // Without a coordinator there is no completion to wait for, so the clipping is lifted at once.
    if (!transition) return setClipsToBounds(false);
    Weak<FLScrollingPageViewController> weak(this);
    transition->animateAlongsideTransition_completion(
        [weak](UXViewControllerTransitionCoordinatorContext*) {
            if (Ref<FLScrollingPageViewController> self = weak.lock()) self->keepPlaceAcrossSizeChange();
        },
        [weak](UXViewControllerTransitionCoordinatorContext*) {
            if (Ref<FLScrollingPageViewController> self = weak.lock()) self->setClipsToBounds(false);
        });
}

void FLScrollingPageViewController::keepPlaceAcrossSizeChange() {
    if (!_scrollView) return;
    resetContentFrames();
    if (_pages.size() > 1) {
        scrollReferencePageToEnd();
    } else if (UXView* wrapper = _pages.empty() ? nullptr : wrapperOf(_pages.front().get())) {
        // A lone document stands at the viewport.
        const bool v = isVertical();
        const GFFloat at = along(_scrollView->contentOffset(), v);
        // Moves the document to the offset and not the other way round, so the scroll position
        // stays untouched.
        if (minAlong(wrapper->frame(), v) != at) wrapper->setFrame(placedAlong(at, wrapper->frame().size, v));
    }
    if (_scrollView->needsToSnapToPage()) _scrollView->snapToPage();
}

void FLScrollingPageViewController::impl_willMoveToParentViewController(UXViewController* parent) {
    // A controller removed in the middle of a drag may not hear the drag end, so the end is
    // reported here, while the move is still ahead.
    if (!parent && _interacting) setInteracting(false);
    obSendSuper<void>(this, obClassOf<UXPageViewController>(), OB_SEL("willMoveToParentViewController:"), parent);
}

// --- Drags -----------------------------------------------------------------------------------------------

void FLScrollingPageViewController::setInteracting(bool interacting) {
    // Repeated calls with the same state are dropped, so the delegate gets began and ended
    // messages in strict alternation.
    if (_interacting == interacting) return;
    _interacting = interacting;
    static const OBSel began = obSel("pageNavigationDidBeginInteracting:"), ended = obSel("pageNavigationDidEndInteracting:");
    Ref<OBObject> d(delegate());
    const OBSel sel = interacting ? began : ended;
    if (d && obRespondsToSelector(d.get(), sel)) obSend<void>(d.get(), sel, static_cast<OBObject*>(this));
}

void FLScrollingPageViewController::endDrag() {
    setInteracting(false);
    // Once the drag has come to rest, a lone paginated document settles on a whole page.
    Weak<FLScrollingPageViewController> weak(this);
    // Runs on a later turn of the main queue, after the scroll view has finished its own callback.
    // The controller may be gone by then, hence the weak reference.
    obDispatchAsync(obDispatchGetMainQueue(), [weak] {
        Ref<FLScrollingPageViewController> self = weak.lock();
        if (self && self->_scrollView && self->_scrollView->needsToSnapToPage()) self->_scrollView->snapToPage();
    });
}

void FLScrollingPageViewController::impl_scrollViewWillBeginDragging(UXScrollView*) { setInteracting(true); }

void FLScrollingPageViewController::impl_scrollViewDidEndDragging(UXScrollView*, bool decelerate) {
    // If the strip goes on gliding, the interaction lasts until impl_scrollViewDidEndDecelerating.
    if (!decelerate) endDrag();
}

void FLScrollingPageViewController::impl_scrollViewDidEndDecelerating(UXScrollView*) { endDrag(); }

// Binds the selectors to the methods. The tap recognizer is set up with "handlePageChangeTap:" as
// a string, so that name has to stay the same here, in impl_loadView and in releaseViews.
void FLScrollingPageViewController::obRegister(OBRegistry& r) {
    using C = FLScrollingPageViewController;
    FLPageViewController::obRegister(r);
    r.def<C, UXPageViewController>("FLScrollingPageViewController")
        .adopts("FLPageViewController")
        .adopts("FLContinuousWebScrollViewDelegate")
        .adopts("UXGestureRecognizerDelegate")
        .exposed("pageChangeTapRecognizer", &C::pageChangeTapRecognizer)
        .exposed("handlePageChangeTap:", &C::handlePageChangeTap)
        .exposed("gestureRecognizerShouldBegin:", &C::gestureRecognizerShouldBegin)
        .exposed("gestureRecognizer:shouldReceiveTouch:", &C::gestureRecognizer_shouldReceiveTouch)
        .exposed("initWithTransitionStyle:navigationOrientation:options:", &C::initWithTransitionStyle_navigationOrientation_options)
        .exposed("setViewControllers:direction:animated:completion:", &C::impl_setViewControllers)
        .exposed("viewControllers", &C::viewControllers)
        .exposed("offscreenViewControllers", &C::offscreenViewControllers)
        .exposed("focusedViewController", &C::focusedViewController)
        .exposed("scrollModeMustDie", &C::scrollModeMustDie)
        .exposed("resetContentFrames", &C::resetContentFrames)
        .exposed("installAdjacentPages", &C::installAdjacentPages)
        .exposed("purgeCachedPages", &C::purgeCachedPages)
        .exposed("viewControllerForView:", &C::viewControllerForView)
        .exposed("contentView", &C::contentView)
        .exposed("isInteracting", &C::isInteracting)
        .exposed("continuousWebScrollViewDidLayout:", &C::continuousWebScrollViewDidLayout)
        .dispatched("loadView", &C::impl_loadView)
        .dispatched("viewWillAppear:", &C::impl_viewWillAppear)
        .dispatched("viewDidLayoutSubviews", &C::impl_viewDidLayoutSubviews)
        .dispatched("didReceiveMemoryWarning", &C::impl_didReceiveMemoryWarning)
        .dispatched("viewWillTransitionToSize:withTransitionCoordinator:", &C::impl_viewWillTransitionToSize)
        .dispatched("willMoveToParentViewController:", &C::impl_willMoveToParentViewController)
        .dispatched("scrollViewWillBeginDragging:", &C::impl_scrollViewWillBeginDragging)
        .dispatched("scrollViewDidScroll:", &C::impl_scrollViewDidScroll)
        .dispatched("scrollViewDidEndDragging:willDecelerate:", &C::impl_scrollViewDidEndDragging)
        .dispatched("scrollViewDidEndDecelerating:", &C::impl_scrollViewDidEndDecelerating)
        .dispatched("scrollViewDidEndScrollingAnimation:", &C::impl_scrollViewDidEndScrollingAnimation)
        .exposed("scrollViewShouldScrollToTop:", &C::impl_scrollViewShouldScrollToTop);
}
