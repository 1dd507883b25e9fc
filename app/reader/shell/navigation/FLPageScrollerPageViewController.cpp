/*
 * Hosts one page's content in a zooming scroll view and turns scroll view callbacks into hooks for
 * the page view. Layout fits the page to its bounds; zooming hides the annotations, and a task
 * queued on the main queue shows them again. A few flags carry state between these paths, so that
 * callbacks caused by fitting or zooming are not passed on as the reader's own scrolling. The
 * scroller is held weakly and hears when the page is about to appear or is removed.
 */
#include "app/reader/shell/navigation/FLPageScrollerPageViewController.h"

#include "app/reader/shell/controls/FLZoomingScrollView.h"
#include "app/reader/shell/navigation/FLPageScrollerViewController.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/ui/UXView.h"

OB_REGISTERS(FLPageScrollerPageViewController);

Ref<FLPageScrollerPageViewController> FLPageScrollerPageViewController::makeForPageNumber(
    int64_t pageNumber, UXViewController* content, FLPageScrollerViewController* scroller) {
    Ref<FLPageScrollerPageViewController> page = makeController<FLPageScrollerPageViewController>();
    page->_pageNumber = pageNumber;
    page->_content = Ref<UXViewController>(content);
    page->_scroller = Weak<FLPageScrollerViewController>(scroller);
    // First half of adopting the child; loadView completes it with didMoveToParentViewController
    // once the content's view is in place.
    if (content) page->addChildViewController(content);
    return page;
}

UXView* FLPageScrollerPageViewController::pageView() const { return _content ? _content->view() : nullptr; }

FLZoomingScrollView* FLPageScrollerPageViewController::zoomingScrollView() {
    // Forces the view to load, since loadView creates the scroll view; without this the first
    // caller would get null.
    view();
    return _zoomingScrollView.get();
}

bool FLPageScrollerPageViewController::isZoomedOut() {
    FLZoomingScrollView* s = zoomingScrollView();
    // The tolerance absorbs small rounding differences, so a scale a hair above the minimum still
    // counts as zoomed out.
    return s->zoomScale() <= s->minimumZoomScale() + FLZoomingScrollView::minimumZoomTolerance;
}

void FLPageScrollerPageViewController::impl_loadView() {
    _zoomingScrollView = FLZoomingScrollView::make(UXScreen::mainScreen()->bounds());
    _zoomingScrollView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    _zoomingScrollView->setShowsHorizontalScrollIndicator(false);
    _zoomingScrollView->setShowsVerticalScrollIndicator(false);
    _zoomingScrollView->setDelegate(this);
    // Uses the member directly, as zoomingScrollView() would ask for the view while it is still
    // being loaded.
    if (Ref<FLPageScrollerViewController> s = _scroller.lock()) _zoomingScrollView->setMaximumZoomScale(s->maxZoomScale());
    if (UXView* page = pageView()) {
        _zoomingScrollView->addSubview(page);
        if (_content) _content->didMoveToParentViewController(this);
    }
    setView(_zoomingScrollView.get());
}

// A new size fits the page whole again.
void FLPageScrollerPageViewController::impl_viewDidLayoutSubviews() {
    GFSize size = _zoomingScrollView->bounds().size;
    UXView* page = pageView();
    // Layout passes at an unchanged size stop here, which keeps the reader's zoom. Going from
    // 400x600 to 600x400 fits the page again; a second pass at 600x400 does nothing.
    if (!page || GFSizeEqualToSize(size, _laidOutSize)) return;
    _laidOutSize = size;
    // Fitting changes zoom and offset, which can call back into this delegate; the flag keeps
    // those callbacks from hiding annotations or reporting a scroll.
    _configuring = true;
    // Content that has no size yet takes the scroll view's, so the fit below does not work from
    // zero.
    if (GFSizeEqualToSize(page->bounds().size, GFSizeZero)) page->setFrame({{0, 0}, size});
    _zoomingScrollView->configureForImageSize(page->bounds().size);
    _zoomingScrollView->centerContent();
    _configuring = false;
    // Records the fitted scale even if no zoom callback came, or later scrolls would be taken for
    // part of a zoom.
    _seenZoomScale = _zoomingScrollView->zoomScale();
    updateScrolling();
    tellPageView(OB_SEL("zoomDidSettle"));
}

// A page at its smallest zoom does not scroll, so a drag across it turns the page.
void FLPageScrollerPageViewController::updateScrolling() { _zoomingScrollView->setScrollEnabled(!isZoomedOut()); }

void FLPageScrollerPageViewController::impl_viewWillAppear(bool) {
    if (Ref<FLPageScrollerViewController> s = _scroller.lock()) s->pageWillAppear(this);
}

void FLPageScrollerPageViewController::impl_didMoveToParentViewController(UXViewController* parent) {
    // A null parent means the page has left its container; being added needs no report.
    if (parent) return;
    if (Ref<FLPageScrollerViewController> s = _scroller.lock()) s->pageWasRemoved(this);
}

void FLPageScrollerPageViewController::tellPageView(OBSel selector) {
    // Holds the view strongly while the hook runs, in case the hook releases it.
    Ref<UXView> page(pageView());
    if (page && obRespondsToSelector(page.get(), selector)) obSend<void>(page.get(), selector);
}

void FLPageScrollerPageViewController::scrollViewDidScroll(UXScrollView* scrollView) {
    // A scroll that comes with a zoom step is part of the zoom.
    if (_configuring || scrollView->isZooming() || _annotationsHidden || _showPending ||
        scrollView->zoomScale() != _seenZoomScale || isZoomedOut())
        return;
    tellPageView(OB_SEL("hostViewDidScroll"));
}

void FLPageScrollerPageViewController::scrollViewWillBeginZooming_withView(UXScrollView*, UXView*) {
    tellPageView(OB_SEL("viewWillZoom"));
}

void FLPageScrollerPageViewController::scrollViewDidZoom(UXScrollView* scrollView) {
    // Updated before the early return, so that scrolls after a pinch compare against the latest
    // scale.
    _seenZoomScale = scrollView->zoomScale();
    if (_configuring || scrollView->isZooming()) return;
    // Reached many times during one animated zoom; the flag sends the hide hook only once.
    if (!_annotationsHidden) {
        _annotationsHidden = true;
        tellPageView(OB_SEL("hideAllAnnotations"));
    }
    // A zoom set without animation is over at once.
    if (!scrollView->isZoomAnimating()) zoomDidEnd();
}

// The annotations stay hidden (and the page hears no scrolls) until they show again; a zoom begun
// meanwhile keeps them hidden until its own end.
void FLPageScrollerPageViewController::zoomDidEnd() {
    updateScrolling();
    // Several zooms ending in one turn share a single queued task, so the page hears one show and
    // one settle.
    if (_showPending) return;
    _showPending = true;
    // The queued task must not keep alive a page that has been removed meanwhile.
    Weak<FLPageScrollerPageViewController> weak(this);
    obDispatchAsync(obDispatchGetMainQueue(), [weak] {
        Ref<FLPageScrollerPageViewController> page = weak.lock();
        if (!page) return;
        // Cleared before the zoom check: if a new zoom is running, its own end must be able to
        // queue the task again, or the annotations would stay hidden.
        page->_showPending = false;
        FLZoomingScrollView* s = page->_zoomingScrollView.get();
        if (s && (s->isZooming() || s->isZoomAnimating())) return;
        page->_annotationsHidden = false;
        page->tellPageView(OB_SEL("showAllAnnotations"));
        page->tellPageView(OB_SEL("zoomDidSettle"));
    });
}

void FLPageScrollerPageViewController::obRegister(OBRegistry& r) {
    using C = FLPageScrollerPageViewController;
    r.def<C, UXViewController>("FLPageScrollerPageViewController")
        .adopts("UXScrollViewDelegate")
        .exposed("pageNumber", &C::pageNumber)
        .exposed("viewForZoomingInScrollView:", &C::viewForZoomingInScrollView)
        .exposed("scrollViewDidScroll:", &C::scrollViewDidScroll)
        .exposed("scrollViewWillBeginZooming:withView:", &C::scrollViewWillBeginZooming_withView)
        .exposed("scrollViewDidZoom:", &C::scrollViewDidZoom)
        .exposed("scrollViewDidEndZooming:withView:atScale:", &C::scrollViewDidEndZooming_withView_atScale)
        .dispatched("loadView", &C::impl_loadView)
        .dispatched("viewDidLayoutSubviews", &C::impl_viewDidLayoutSubviews)
        .dispatched("viewWillAppear:", &C::impl_viewWillAppear)
        .dispatched("didMoveToParentViewController:", &C::impl_didMoveToParentViewController);
}
