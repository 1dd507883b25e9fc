/*
 * Shows a book one page at a time by wrapping the content controller of a page in a page object
 * and handing that to the toolkit pager. Pages get there by two paths: impl_turnToPageNumber
 * places one from code, while a drag has the pager ask neighbour() for the page on either side.
 * Both build pages through makePage() and end in the same page offset, which counts from 0 where
 * page numbers count from 1. The pager is made when the view loads, so code that needs it calls
 * view() first or copes with null. The delegate hears of a new location after the offset and
 * scroll states are up to date.
 */
#include "app/reader/shell/navigation/FLPageScrollerViewController.h"

#include "app/mediacore/imaging/UXView+VXAdditions.h"
#include "app/reader/shell/controls/FLZoomingScrollView.h"
#include "app/reader/shell/navigation/FLPageScrollerPageViewController.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXDelegateMessage.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXView.h"

#include <cmath>

OB_REGISTERS(FLPageScrollerViewController);

Ref<FLPageScrollerViewController> FLPageScrollerViewController::makeWithTransitionStyle_navigationOrientation_options(
    int64_t style, int64_t orientation, const OBDictionary& options) {
    Ref<FLPageScrollerViewController> c = makeController<FLPageScrollerViewController>();
    c->initWithTransitionStyle_navigationOrientation_options(style, orientation, options);
    return c;
}

void FLPageScrollerViewController::impl_initWithNibName(const std::string& nibName, OBBundle* bundle) {
    obSendSuper<void>(this, obClassOf<FLPageNavigationViewController>(), OB_SEL("initWithNibName:bundle:"), nibName, bundle);
    // Set after the superclass initialiser has run, so NotFound stands whatever that left in the
    // offset.
    setPageOffset(NotFound);
}

void FLPageScrollerViewController::initWithTransitionStyle_navigationOrientation_options(int64_t style, int64_t orientation,
                                                                                         const OBDictionary& options) {
    // These three are read once, when viewDidLoad builds the pager, so they have to be set before
    // anything loads the view.
    _style = style;
    _orientation = orientation;
    _options = options;
    setPageOffset(NotFound);
}

void FLPageScrollerViewController::setMaxZoomScale(GFFloat scale) {
    // NaN, infinity, zero and negative scales are ignored and the previous maximum stays.
    if (!std::isfinite(scale) || scale <= 0) return;
    _maxZoomScale = scale;
    // Before the view loads there is no pager and the value is just stored. Afterwards the pages
    // already in the pager are updated too, so the page on screen follows at once.
    if (_pager)
        for (const auto& child : _pager->childViewControllers())
            if (auto* page = dynamic_cast<FLPageScrollerPageViewController*>(child.get()))
                page->zoomingScrollView()->setMaximumZoomScale(scale);
}

UXPageViewController* FLPageScrollerViewController::pageViewController() {
    // Called for its side effect: it loads the view, and viewDidLoad creates _pager. Without it an
    // early caller would get null.
    view();
    return _pager.get();
}

void FLPageScrollerViewController::impl_viewDidLoad() {
    _pager = UXPageViewController::makeWithTransitionStyle_navigationOrientation_options(_style, _orientation, _options);
    // The data source and delegate are in place before any page is, so the first transition
    // already finds them.
    _pager->setDataSource(this);
    _pager->setDelegate(this);
    // Containment goes in a fixed order: adopt the child, add its view, then tell it that the move
    // is done.
    addChildViewController(_pager.get());
    UXView* pagerView = _pager->view();
    pagerView->setFrame(view()->bounds());
    pagerView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    view()->addSubview(pagerView);
    _pager->didMoveToParentViewController(this);
}

FLPageScrollerPageViewController* FLPageScrollerViewController::currentPage() const {
    // Null before the view loads and while the pager holds no page, so callers check the result.
    // The answer comes from the pager and not from the page offset, and during a slide the two can
    // differ.
    return _pager ? dynamic_cast<FLPageScrollerPageViewController*>(_pager->currentViewController()) : nullptr;
}

OBArray FLPageScrollerViewController::impl_viewControllers() {
    OBArray list;
    // Hands out the delegate's own content controller, not the page object wrapped around it. The
    // list is empty when there is no page or the page has no content.
    if (FLPageScrollerPageViewController* page = currentPage())
        if (UXViewController* content = page->contentViewController()) list.push_back(OBValue(Ref<OBObject>(content)));
    return list;
}

OBRange FLPageScrollerViewController::impl_visiblePages() {
    // Turns the 0-based offset into a range of 1-based page numbers: offset 2 gives {3, 1}.
    // NotFound is tested first so that it is never cast and incremented into a bogus page number.
    return pageOffset() == NotFound ? OBMakeRange(OBNotFound, 0) : OBMakeRange(uint64_t(pageOffset() + 1), 1);
}

UXView* FLPageScrollerViewController::impl_contentView() {
    FLPageScrollerPageViewController* page = currentPage();
    // The view returned is the scroll view that zooms, whereas impl_contentViewImage draws the
    // page view inside it.
    return page ? page->zoomingScrollView() : nullptr;
}

Ref<UXImage> FLPageScrollerViewController::impl_contentViewImage() {
    FLPageScrollerPageViewController* page = currentPage();
    // Taking the page view keeps the scroll view's zoom out of the picture size: a 300 by 400 page
    // yields a 300 by 400 image even when it is shown larger.
    UXView* pageView = page ? page->pageView() : nullptr;
    return pageView ? snapshot(pageView) : nullptr;
}

bool FLPageScrollerViewController::impl_isZoomedOut() {
    FLPageScrollerPageViewController* page = currentPage();
    // With no page shown the answer is true, so callers need not treat the empty scroller as
    // zoomed.
    return !page || page->isZoomedOut();
}

void FLPageScrollerViewController::zoomVisiblePageToFit(bool animated) {
    FLPageScrollerPageViewController* page = currentPage();
    // A page already at its minimum is left alone, so no zoom is started on it.
    if (!page || page->isZoomedOut()) return;
    FLZoomingScrollView* s = page->zoomingScrollView();
    // The minimum is read from the scroll view because it depends on the page: one 300 wide in a
    // 320 wide window fits at about 1.067, not at 1.
    s->setZoomScale_animated(s->minimumZoomScale(), animated);
}

// --- Pages ---------------------------------------------------------------------------------------------------

Ref<FLPageScrollerPageViewController> FLPageScrollerViewController::makePage(int64_t pageNumber) {
    const auto& d = weakDelegate();
    // Null stands for no answer here, whether the delegate lacks the message or has no such
    // controller yet, and leads on to the request that may create one.
    UXViewController* content =
        uxAskDelegate(d, OB_SEL("existingContentViewControllerForPageNumber:"), static_cast<UXViewController*>(nullptr),
                      [&](FLPageNavigationDelegate* p) { return p->existingContentViewControllerForPageNumber(pageNumber); });
    if (!content)
        content = uxAskDelegate(d, OB_SEL("contentViewControllerForPageNumber:"), static_cast<UXViewController*>(nullptr),
                                [&](FLPageNavigationDelegate* p) { return p->contentViewControllerForPageNumber(pageNumber); });
    // The content can still be null at this point. The page is made all the same, which is why
    // users of contentViewController() check it.
    return FLPageScrollerPageViewController::makeForPageNumber(pageNumber, content, this);
}

// Finds the page one step away for the pager, with step -1 for before and 1 for after. Null tells
// the pager that there is nothing on that side.
UXViewController* FLPageScrollerViewController::neighbour(UXViewController* controller, int64_t step) {
    auto* page = dynamic_cast<FLPageScrollerPageViewController*>(controller);
    if (!page) return nullptr;
    // A right-to-left book lays its pages out from the right.
    if (isRightToLeft() && _orientation == UXPageViewControllerNavigationOrientationHorizontal) step = -step;
    // With 4 pages, page 2 and step 1 give page 3, or page 1 when the step was flipped. From page
    // 4 an unflipped step 1 gives 5, which is past the end and yields null.
    const int64_t number = page->pageNumber() + step;
    if (number < 1 || number > pageCount()) return nullptr;
    // Held until the next page is asked on this side; the pager holds it once placed.
    Ref<FLPageScrollerPageViewController>& held = _neighbours[step < 0 ? 0 : 1];
    held = makePage(number);
    return held.get();
}

UXViewController* FLPageScrollerViewController::pageViewController_viewControllerBeforeViewController(UXPageViewController*,
                                                                                                     UXViewController* c) {
    return neighbour(c, -1);
}

UXViewController* FLPageScrollerViewController::pageViewController_viewControllerAfterViewController(UXPageViewController*,
                                                                                                    UXViewController* c) {
    return neighbour(c, 1);
}

void FLPageScrollerViewController::pageWillAppear(FLPageScrollerPageViewController* page) {
    UXViewController* content = page->contentViewController();
    // A page without content has nothing to announce, so the delegate hears nothing.
    if (!content) return;
    uxTellDelegate(weakDelegate(), OB_SEL("pageNavigationContentViewWillAppear:"),
                   [&](FLPageNavigationDelegate* d) { d->pageNavigationContentViewWillAppear(content); });
}

void FLPageScrollerViewController::pageWasRemoved(FLPageScrollerPageViewController* page) {
    // The number is read before the delegate is called. The message with the number is sent even
    // for a page without content; the one with the controller follows only if there is one.
    const int64_t number = page->pageNumber();
    uxTellDelegate(weakDelegate(), OB_SEL("pageNavigationDidRemoveContentForPageNumber:"),
                   [&](FLPageNavigationDelegate* d) { d->pageNavigationDidRemoveContentForPageNumber(number); });
    if (UXViewController* content = page->contentViewController())
        uxTellDelegate(weakDelegate(), OB_SEL("pageNavigationDidRemoveContentViewController:"),
                       [&](FLPageNavigationDelegate* d) { d->pageNavigationDidRemoveContentViewController(content); });
}

// Needs _pager to exist. Both callers are reached from the pager's own callbacks, so it does by
// then.
void FLPageScrollerViewController::updatePageScrollStates() {
    FLPageScrollerPageViewController* current = currentPage();
    for (const auto& child : _pager->childViewControllers())
        if (auto* page = dynamic_cast<FLPageScrollerPageViewController*>(child.get()))
            page->zoomingScrollView()->setScrollsToTop(page == current);
}

// Sends a message whose one argument is this scroller. The selector and the member pointer must
// name the same message, since the first goes to uxTellDelegate and the second is what gets
// called.
void FLPageScrollerViewController::tellDelegate(OBSel selector,
                                                void (FLPageNavigationDelegate::*message)(FLPageNavigationViewController*)) {
    uxTellDelegate(weakDelegate(), selector, [&](FLPageNavigationDelegate* d) { (d->*message)(this); });
}

// --- Turns ---------------------------------------------------------------------------------------------------

void FLPageScrollerViewController::impl_turnToPageNumber(int64_t pageNumber, bool animated) {
    // Page numbers run from 1 to pageCount(), so with a count of 0 every turn is refused and the
    // offset stays as it was.
    if (pageNumber < 1 || pageNumber > pageCount()) return;
    // Loads the view so that _pager exists before it is used below; a turn may come before the
    // scroller was ever shown.
    view();
    const int64_t from = pageOffset(), to = pageNumber - 1;
    // An equal offset is not enough to skip the turn: the pager must also hold a page, or nothing
    // would be placed.
    if (from == to && currentPage()) return;
    Ref<FLPageScrollerPageViewController> incoming = makePage(pageNumber);
    FLPageScrollerPageViewController* leaving = currentPage();
    // Copied before the pager gets the new page, so it arrives already at the zoom of the page it
    // replaces.
    if (_maintainZoomScale && leaving) incoming->zoomingScrollView()->setZoomScale(leaving->zoomingScrollView()->zoomScale());
    // Decided once and captured by the completion, so the start and end notifications stay paired
    // even if visibility changes during the slide.
    const bool notify = animated && isVisible();
    // The first page has nothing to slide away from. It is placed without animation, yet an
    // animated request on a visible scroller still posts both notifications.
    const bool slide = notify && leaving;
    bool forward = to > from;
    // The same flip as in neighbour(), so a turn from code slides the way a drag to that page
    // would. Going from page 1 to page 3 is forward, but reverse in a horizontal right-to-left
    // book.
    if (isRightToLeft() && _orientation == UXPageViewControllerNavigationOrientationHorizontal) forward = !forward;
    // Set before the slide begins, so visiblePages already reports the target while the old page
    // is still moving out.
    setPageOffset(to);
    // Observers and the delegate run arbitrary code below and may drop the last outside reference,
    // so this one keeps the scroller alive until the method returns.
    Ref<FLPageScrollerViewController> keep(this);
    if (notify) OBNotificationCenter::defaultCenter()->postNotificationName_object(kDXTestDriverPageScrollerPageTurnStart, this);
    // The block holds the scroller weakly because the scroller owns the pager, and a strong
    // capture kept by the pager would make a cycle. If the scroller is gone when the slide ends,
    // no end notification or location message is sent.
    _pager->setViewControllers_direction_animated_completion(
        {incoming}, forward ? UXPageViewControllerNavigationDirectionForward : UXPageViewControllerNavigationDirectionReverse,
        slide, [weak = Weak<FLPageScrollerViewController>(this), notify](bool) {
            Ref<FLPageScrollerViewController> self = weak.lock();
            if (!self) return;
            self->updatePageScrollStates();
            if (notify) OBNotificationCenter::defaultCenter()->postNotificationName_object(kDXTestDriverPageScrollerPageTurnEnd, self.get());
            self->tellDelegate(OB_SEL("pageNavigationDidChangeLocation:"), &FLPageNavigationDelegate::pageNavigationDidChangeLocation);
        });
}

void FLPageScrollerViewController::pageViewController_willTransitionToViewControllers(UXPageViewController* pager,
                                                                                      const OBArray& pending) {
    // The flag lets one begin go out even if several transitions are announced before one
    // finishes; didFinishAnimating clears it and sends the matching end.
    if (!_interacting) {
        _interacting = true;
        tellDelegate(OB_SEL("pageNavigationDidBeginInteracting:"), &FLPageNavigationDelegate::pageNavigationDidBeginInteracting);
    }
    uxTellDelegate(weakDelegate(), OB_SEL("pageViewController:willTransitionToViewControllers:"),
                   [&](FLPageNavigationDelegate* d) { d->pageViewController_willTransitionToViewControllers(pager, pending); });
}

void FLPageScrollerViewController::pageViewController_didFinishAnimating_previousViewControllers_transitionCompleted(
    UXPageViewController* pager, bool finished, const OBArray& previous, bool completed) {
    Ref<FLPageScrollerViewController> keep(this);
    // A drag that springs back arrives with completed false: the offset keeps its value and no
    // location change is reported, but the interaction still ends below.
    if (completed)
        if (FLPageScrollerPageViewController* page = currentPage()) setPageOffset(page->pageNumber() - 1);
    // Offset and scroll states are brought up to date before the delegate is called, so a delegate
    // that reads them back sees the new page.
    updatePageScrollStates();
    uxTellDelegate(weakDelegate(), OB_SEL("pageViewController:didFinishAnimating:previousViewControllers:transitionCompleted:"),
                   [&](FLPageNavigationDelegate* d) {
                       d->pageViewController_didFinishAnimating_previousViewControllers_transitionCompleted(pager, finished,
                                                                                                           previous, completed);
                   });
    if (completed) tellDelegate(OB_SEL("pageNavigationDidChangeLocation:"), &FLPageNavigationDelegate::pageNavigationDidChangeLocation);
    if (_interacting) {
        // Cleared before the message goes out, so a drag begun from within the delegate's handler
        // counts as a new interaction.
        _interacting = false;
        tellDelegate(OB_SEL("pageNavigationDidEndInteracting:"), &FLPageNavigationDelegate::pageNavigationDidEndInteracting);
    }
}

void FLPageScrollerViewController::obRegister(OBRegistry& r) {
    using C = FLPageScrollerViewController;
    // The dispatched entries tie a selector to an impl_ method: a call such as visiblePages()
    // reaches impl_visiblePages through this table, so a new override needs its entry here as
    // well.
    r.def<C, FLPageNavigationViewController>("FLPageScrollerViewController")
        .adopts("UXPageViewControllerDataSource")
        .adopts("UXPageViewControllerDelegate")
        .exposed("initWithTransitionStyle:navigationOrientation:options:", &C::initWithTransitionStyle_navigationOrientation_options)
        .property("thumbnailingDelegate", &C::thumbnailingDelegate, &C::setThumbnailingDelegate)
        .property("maintainZoomScale", &C::maintainZoomScale, &C::setMaintainZoomScale)
        .property("maxZoomScale", &C::maxZoomScale, &C::setMaxZoomScale)
        .property("resizeViewsWhenZoomed", &C::resizeViewsWhenZoomed, &C::setResizeViewsWhenZoomed)
        .property("maxResizeScale", &C::maxResizeScale, &C::setMaxResizeScale)
        .exposed("zoomVisiblePageToFit:", &C::zoomVisiblePageToFit)
        .exposed("pageViewController:viewControllerBeforeViewController:", &C::pageViewController_viewControllerBeforeViewController)
        .exposed("pageViewController:viewControllerAfterViewController:", &C::pageViewController_viewControllerAfterViewController)
        .exposed("pageViewController:willTransitionToViewControllers:", &C::pageViewController_willTransitionToViewControllers)
        .exposed("pageViewController:didFinishAnimating:previousViewControllers:transitionCompleted:",
                 &C::pageViewController_didFinishAnimating_previousViewControllers_transitionCompleted)
        .dispatched("initWithNibName:bundle:", &C::impl_initWithNibName)
        .dispatched("viewDidLoad", &C::impl_viewDidLoad)
        .dispatched("viewControllers", &C::impl_viewControllers)
        .dispatched("visiblePages", &C::impl_visiblePages)
        .dispatched("contentView", &C::impl_contentView)
        .dispatched("turnToPageNumber:animated:", &C::impl_turnToPageNumber)
        .dispatched("isZoomedOut", &C::impl_isZoomedOut)
        .dispatched("contentViewImage", &C::impl_contentViewImage);
}
