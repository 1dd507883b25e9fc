/*
 * Shows a picture book as two page slots, left and right, inside a zooming scroll view, and turns
 * its pages by curling, sliding or both. The page offset is the central state: it is the page
 * number less one, and the numbering functions derive from it which pages fill the slots for
 * either reading direction. A turn starts its animation from the old offset and then sets the new
 * one, which fills the slots, starts loading and informs the delegate. Pages still loading stay
 * hidden in a pending list, and when that list empties the curl containers are reset. Size changes
 * end running curls, lay the scroll view out again and choose between the whole spread and a
 * single page.
 */
#include "app/reader/picturebook/FLPictureBookNavigationController.h"

#include "app/mediacore/configuration/UXViewController+VXConfiguration.h"
#include "app/mediacore/imaging/UXView+VXAdditions.h"
#include "app/mediacore/imaging/VXPerformSelectorProxy.h"
#include "app/reader/bookweb/FLWebView.h"
#include "app/reader/epub/FLHTMLContentViewController.h"
#include "app/reader/picturebook/FLPicturdEdorAcrollView.h"
#include "app/reader/picturebook/FLPictureBookView.h"
#include "app/reader/picturebook/FLPictureBookViewGeometry.h"
#include "app/reader/picturebook/FLPictureBookWebView.h"
#include "app/reader/shell/content/FLContentViewController.h"
#include "app/reader/shell/navigation/FLLongPressGestureRecognizer.h"
#include "app/reader/shell/navigation/FLPageCurlManager.h"
#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/vxcommoncore/VXDevice.h"
#include "platform/ui/UXDelegateMessage.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXSwipeGestureRecognizer.h"
#include "platform/ui/UXTapGestureRecognizer.h"
#include "platform/ui/UXViewControllerTransitionCoordinator.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(FLPictureBookNavigationController);

namespace {

using C = FLPictureBookNavigationController;
constexpr int64_t NotFound = FLPageNavigationViewController::NotFound;
// Must equal the name under which isContentRenderComplete is registered, as observers are notified
// by this key.
constexpr std::string_view kRenderCompleteKey = "isContentRenderComplete";

// Odd offsets round up to the next even number; callers have checked o >= 0 and o <= N.
int64_t evenUp(int64_t o) { return o + (o % 2); }

GFFloat sideAtLeastMinimum(GFFloat side) {
    // NaN and infinity fall back to the minimum too, since std::max alone would let infinity
    // through.
    return std::isfinite(side) ? std::max(side, C::minimumContentSide) : C::minimumContentSide;
}

}  // namespace

// --- Plain arithmetic ----------------------------------------------------------------------------------

int64_t C::leftPageNumberForSinglePageOffset(int64_t o, int64_t n, bool rtl) {
    // Left to right, even pages lie on the left. Offsets 3 and 4 (pages 4 and 5) both give 4;
    // offset 0 has no left page because page 1 stands alone on the right.
    if (!rtl) return (o < 1 || o >= n) ? NotFound : evenUp(o);
    // Right to left, the left slot holds odd pages: offset 0 gives 1, offsets 1 and 2 give 3. The
    // result may be one past the end, such as 5 for offset 3 of 4 pages;
    // contentControllerForPageNumber answers that with an empty slot.
    return (o < 0 || o > n) ? NotFound : evenUp(o) + 1;
}

int64_t C::rightPageNumberForSinglePageOffset(int64_t o, int64_t n, bool rtl) {
    // The mirror image of the left-hand function: the two directions exchange their formulas, so
    // both slots describe the same spread for a given offset.
    if (!rtl) return (o < 0 || o > n) ? NotFound : evenUp(o) + 1;
    return (o < 1 || o >= n) ? NotFound : evenUp(o);
}

int64_t C::leftPageNumberForSpreadPageOffset(int64_t o, int64_t n, bool rtl) {
    if (!rtl) return (o < 1 || o >= n) ? NotFound : evenUp(o);
    // The spread variant differs from the single-page one at the end of the book: for offset 3 of
    // 4 pages the number 5 does not exist, and the answer is NotFound.
    return (o < 0 || o >= n || evenUp(o) + 1 > n) ? NotFound : evenUp(o) + 1;
}

int64_t C::rightPageNumberForSpreadPageOffset(int64_t o, int64_t n, bool rtl) {
    if (!rtl) return (o < 0 || o >= n || evenUp(o) + 1 > n) ? NotFound : evenUp(o) + 1;
    return (o < 1 || o >= n) ? NotFound : evenUp(o);
}

OBRange C::visiblePagesForOffset(int64_t offset, int64_t count, bool rtl, bool singlePage) {
    // The offset alone names the page here, so the other half of the spread is not reported as
    // visible.
    if (singlePage) return OBMakeRange(uint64_t(offset + 1), 1);
    const int64_t l = leftPageNumberForSpreadPageOffset(offset, count, rtl);
    const int64_t r = rightPageNumberForSpreadPageOffset(offset, count, rtl);
    if (l == NotFound && r == NotFound) return OBMakeRange(OBNotFound, 0);
    // A first or last page standing alone makes a range of length 1: offset 0 in a left-to-right
    // book gives page 1.
    if (l == NotFound || r == NotFound) return OBMakeRange(uint64_t(l == NotFound ? r : l), 1);
    // The smaller number starts the range in either direction, as right to left the left page has
    // the higher one. Offset 3 of 10 pages gives pages 4 and 5.
    return OBMakeRange(uint64_t(std::min(l, r)), 2);
}

int64_t C::clampedPageNumber(int64_t pageNumber, int64_t count) {
    // The lower limit is applied last, so an empty book still yields 1 and not 0.
    // impl_turnToPageNumber relies on this, because it stores 0 for no waiting turn.
    return std::max<int64_t>(std::min(pageNumber, count), 1);
}

// --- Creation and configuration ------------------------------------------------------------------------

C::FLPictureBookNavigationController() = default;
C::~FLPictureBookNavigationController() {
    // The proxy was made with this controller as its target and is taken down before the
    // controller's members go.
    if (_performSelectorProxy) _performSelectorProxy->teardown();
}

Ref<C> C::make() { return makeController<C>(); }

void C::setContentSize(GFSize size) {
    if (size.width == _contentSize.width && size.height == _contentSize.height) return;
    _contentSize = {sideAtLeastMinimum(size.width), sideAtLeastMinimum(size.height)};
    // The book view receives the corrected size. If it does not exist yet, impl_loadView passes on
    // the stored one.
    if (_bookView) _bookView->setContentSize(_contentSize);
}

// impl_viewWillAppear reads this value: after an opening transition it does not zoom to a page.
void C::transitionDidFinish(bool opening) { _lastCompletedTransition = opening ? TransitionOpening : TransitionOther; }

VXPerformSelectorProxy* C::performSelectorProxy() {
    if (!_performSelectorProxy) _performSelectorProxy = VXPerformSelectorProxy::makeWithTarget(this);
    return _performSelectorProxy.get();
}

FLPageCurlManager* C::pageCurlManager() {
    // Made on first use, and again after impl_releaseViews has dropped it, so callers need no null
    // check. Asking for it during teardown would create a new one.
    if (!_pageCurlManager) {
        _pageCurlManager = FLPageCurlManager::makeWithContext(this);
        _pageCurlManager->setDelegate(this);
    }
    return _pageCurlManager.get();
}

Ref<OBObject> C::thumbnailBookViewConfiguration() {
    // The result is typed loosely; callers cast it to the protocol they need and must cope with
    // null.
    return vx_ancestorConfigurationConformingToProtocol(this, "FLThumbnailBookViewConfiguring");
}

// --- Page numbering --------------------------------------------------------------------------------------

int64_t C::leftPageNumberForSinglePageOffset(int64_t o) const {
    // The member versions add the current page count and reading direction to the arithmetic
    // above, so the results follow a change of either.
    return leftPageNumberForSinglePageOffset(o, pageCount(), isRightToLeft());
}
int64_t C::rightPageNumberForSinglePageOffset(int64_t o) const {
    return rightPageNumberForSinglePageOffset(o, pageCount(), isRightToLeft());
}
int64_t C::leftPageNumberForSpreadPageOffset(int64_t o) const {
    return leftPageNumberForSpreadPageOffset(o, pageCount(), isRightToLeft());
}
int64_t C::rightPageNumberForSpreadPageOffset(int64_t o) const {
    return rightPageNumberForSpreadPageOffset(o, pageCount(), isRightToLeft());
}

// --- Pages and content -----------------------------------------------------------------------------------

void C::setPageOffset(int64_t offset) { obSend<void>(this, OB_SEL("setPageOffset:"), offset); }

// Reached through the setPageOffset: selector, which the C++ setPageOffset sends. All changes of
// the offset in the code here take that route, so slots and delegate follow each real change.
void C::impl_setPageOffset(int64_t offset) {
    if (offset == NotFound) return;
    // An offset from a record or a link may lie outside the book: the nearest page, never a blank spread.
    if (pageCount() > 0) offset = std::clamp<int64_t>(offset, 0, pageCount() - 1);
    // An unchanged offset is ignored just after the first pass. Without the flag a book opened at
    // its initial offset would never fill its slots.
    if (offset == pageOffset() && _hasTurnedToInitialPage) return;
    _hasTurnedToInitialPage = true;
    // Stored before the display step, so code called from there that asks for pageOffset sees the
    // new value.
    FLPageNavigationViewController::setPageOffset(offset);
    _displayPagesForOffset(offset);
    tellDelegate(OB_SEL("pageNavigationDidChangeLocation:"), &FLPageNavigationDelegate::pageNavigationDidChangeLocation);
}

FLContentViewController* C::contentControllerForPageNumber(int64_t pageNumber) {
    // A number without a page is never asked for: the slot stays empty.
    if (pageNumber < 1 || pageNumber > pageCount()) return nullptr;
    // Page controllers belong to the delegate's side. With no delegate, or one that returns
    // another type of controller, the answer is null and the slot stays empty.
    UXViewController* c =
        uxAskDelegate(weakDelegate(), OB_SEL("contentViewControllerForPageNumber:"), static_cast<UXViewController*>(nullptr),
                      [&](FLPageNavigationDelegate* d) { return d->contentViewControllerForPageNumber(pageNumber); });
    return dynamic_cast<FLContentViewController*>(c);
}

void C::loadContent(FLContentViewController* c) {
    // A page shown must load: through the reader's load queue when it keeps one, else at once.
    if (c->isContentLoaded()) return;
    static const OBSel preload = OB_SEL("preloadContentController:highPriority:");
    OBObject* reader = delegate();
    // The delegate is asked by selector for its queue, as that method is not part of the
    // navigation protocol used elsewhere; the page on show is passed with high priority.
    if (reader && obRespondsToSelector(reader, preload))
        obSend<void>(reader, preload, c, true);
    else
        c->load();
}

void C::displaySlot(bool left, int64_t pageNumber) {
    // A reference, so the assignment further down changes the member for the chosen side.
    Ref<FLContentViewController>& slot = left ? _leftContentViewController : _rightContentViewController;
    Ref<FLContentViewController> incoming(contentControllerForPageNumber(pageNumber));
    // The same controller on the same side needs nothing. This is the usual case when the offset
    // moves between two pages of one spread.
    if (incoming == slot) return;
    // Holds the outgoing controller until the method ends, because the slot's own reference is
    // replaced on the way.
    Ref<FLContentViewController> old = slot;
    // Loading starts first, since addPendingContent takes in just those controllers that are
    // already loading.
    if (incoming) loadContent(incoming.get());
    // The incoming page joins the pending list before the outgoing one leaves. In the other order
    // the list could be empty for a moment, and the curl containers would be reset while a page is
    // still loading.
    addPendingContent(incoming.get());
    removePendingContent(old.get());
    // The delegate hears of the removal just for a page whose view existed; the test also avoids
    // creating a view for a page that is leaving.
    if (old && old->isViewLoaded()) {
        UXViewController* gone = old.get();
        uxTellDelegate(weakDelegate(), OB_SEL("pageNavigationDidRemoveContentViewController:"),
                       [&](FLPageNavigationDelegate* d) { d->pageNavigationDidRemoveContentViewController(gone); });
    }
    slot = incoming;
    UXView* view = incoming ? incoming->view() : nullptr;
    if (left) {
        // The slot is emptied before the new view goes in, also when that view is null and the
        // side is to stay blank.
        _bookView->setLeftContentView(nullptr);
        _bookView->setLeftContentView(view);
    } else {
        _bookView->setRightContentView(nullptr);
        _bookView->setRightContentView(view);
    }
}

void C::_displayPagesForOffset(int64_t offset) {
    // Before the view is loaded the offset is merely stored; impl_viewWillAppear calls this again
    // with it.
    if (!isViewLoaded() || !_bookView) return;
    // Both slots are filled in single-page mode too, so the neighbouring page is in place for a
    // zoom out. A number past the last page gives an empty slot.
    displaySlot(true, leftPageNumberForSinglePageOffset(offset));
    displaySlot(false, rightPageNumberForSinglePageOffset(offset));
    updateVisibleContentViewControllerForOffset(offset);
    // Comes after both slots are set, because either may have received or lost an upsell page.
    updateUpsellZoomScale();
}

void C::updateVisibleContentViewControllerForOffset(int64_t offset) {
    if (!_inSinglePageMode) return;
    FLContentViewController* chosen = nullptr;
    const int64_t l = leftPageNumberForSinglePageOffset(offset), r = rightPageNumberForSinglePageOffset(offset);
    // Picks the slot whose page is exactly the offset. Left to right, offset 4 gives left 4 and
    // right 5: 4 − 1 is not 4 but 5 − 1 is, so the right page is reported. A page not yet loaded
    // is not reported.
    if (l != NotFound && l - 1 == offset && _leftContentViewController && _leftContentViewController->isContentLoaded())
        chosen = _leftContentViewController.get();
    else if (r != NotFound && r - 1 == offset && _rightContentViewController && _rightContentViewController->isContentLoaded())
        chosen = _rightContentViewController.get();
    if (!chosen) return;
    uxTellDelegate(weakDelegate(), OB_SEL("pageNavigationContentViewWillAppear:"),
                   [&](FLPageNavigationDelegate* d) { d->pageNavigationContentViewWillAppear(chosen); });
}

OBArray C::impl_viewControllers() {
    // The order is by side, left before right, and does not follow the reading direction. Empty
    // slots are left out, so the list may hold none, one or two.
    OBArray list;
    for (FLContentViewController* c : {_leftContentViewController.get(), _rightContentViewController.get()})
        if (c) list.push_back(OBValue(Ref<OBObject>(c)));
    return list;
}

UXView* C::viewForPageNumber(int64_t pageNumber) {
    // Asks the delegate for the controller and does not look at the slots, so the page need not be
    // on show.
    FLContentViewController* c = contentControllerForPageNumber(pageNumber);
    return c ? c->view() : nullptr;
}

UXView* C::impl_contentView() { return _bookView.get(); }

OBRange C::impl_visiblePages() { return visiblePagesForOffset(pageOffset(), pageCount(), isRightToLeft(), _inSinglePageMode); }

Ref<UXImage> C::impl_contentViewImage() {
    GFSize size;
    double scale = 1;
    if (_bookView) {
        size = _bookView->bounds().size;
        scale = _bookView->scale();
        // A book zoomed past its natural size is pictured at that size with scale 1, which bounds
        // the image.
        if (size.width > _bookView->actualSize().width) {
            size = _bookView->actualSize();
            scale = 1;
        }
    } else {
        size = FLPictureBookView::actualSizeForContentSize_drawsSpine(_contentSize, _drawsSpine);
    }
    const GFFloat screen = UXScreen::mainScreen()->scale();
    // Size and scale are both divided by the screen's factor, so the proportions stay: on a screen
    // of factor 2, 1000 × 600 becomes 500 × 300 points.
    if (screen > 1) {
        size = {size.width / screen, size.height / screen};
        scale /= screen;
    }
    // The picture comes from a separate book view filled with page images, so the live slots are
    // left untouched.
    Ref<FLPictureBookView> spread = FLPictureBookView::make({{0, 0}, size});
    spread->setContentSize(_contentSize);
    spread->setOpaque(false);
    spread->setScale(scale);
    spread->setDrawsSpine(_drawsSpine);
    // Just a delegate of the picture-book kind can supply page snapshots. With another one the
    // loop does not run and the spread is drawn without pages.
    auto* d = dynamic_cast<FLPictureBookNavigationDelegate*>(delegate());
    const int64_t numbers[2] = {leftPageNumberForSinglePageOffset(pageOffset()), rightPageNumberForSinglePageOffset(pageOffset())};
    for (int side = 0; side < 2 && d; ++side) {
        if (numbers[side] == NotFound) continue;
        Ref<UXImage> image = d->pageNavigationSnapshotForPageNumber(numbers[side]);
        // A missing snapshot leaves its side blank and does not stop the other side.
        if (!image) continue;
        Ref<UXImageView> imageView = UXImageView::makeWithImage(image);
        imageView->setContentMode(UXViewContentModeScaleAspectFit);
        side == 0 ? spread->setLeftContentView(imageView.get()) : spread->setRightContentView(imageView.get());
    }
    spread->setNeedsLayout();
    // Layout must be complete before the snapshot, as the view is not in a window that would lay
    // it out.
    spread->layoutIfNeeded();
    return snapshot(spread.get());
}

void C::observeContent(FLContentViewController* c, bool observe) {
    OBNotificationCenter* centre = OBNotificationCenter::defaultCenter();
    // Both outcomes are observed for this one controller, so a failed load also ends the waiting.
    // Each registration needs its removal, which removePendingContent and impl_releaseViews
    // perform.
    for (std::string_view name : {FLContentReadyNotification, FLContentFAILNotification}) {
        if (observe)
            centre->addObserver_selector_name_object(this, OB_SEL("_contentIsReadyOrFailed:"), name, c);
        else
            centre->removeObserver_name_object(this, name, c);
    }
}

void C::addPendingContent(FLContentViewController* c) {
    if (!c || !c->isLoading()) return;
    // A controller is listed once. A second entry would register the observer twice and leave one
    // behind after the first removal.
    if (std::find(_pendingLoads.begin(), _pendingLoads.end(), Ref<FLContentViewController>(c)) != _pendingLoads.end()) return;
    observeContent(c, true);
    // The will and did calls enclose the change of the list, because isContentRenderComplete is
    // computed from it and has no setter that could notify.
    obWillChangeValueForKey(this, kRenderCompleteKey);
    _pendingLoads.emplace_back(c);
    obDidChangeValueForKey(this, kRenderCompleteKey);
    // Hidden while loading, so no half-finished page shows; removePendingContent reveals it.
    c->view()->setHidden(true);
}

void C::removePendingContent(FLContentViewController* c) {
    auto it = std::find(_pendingLoads.begin(), _pendingLoads.end(), Ref<FLContentViewController>(c));
    if (!c || it == _pendingLoads.end()) return;
    // The list may hold the last reference, and the controller is still used after the erase.
    Ref<FLContentViewController> keep(c);
    observeContent(c, false);
    obWillChangeValueForKey(this, kRenderCompleteKey);
    _pendingLoads.erase(it);
    obDidChangeValueForKey(this, kRenderCompleteKey);
    // The containers are reset when the last waiting page is done, not after each one, so a spread
    // of two loading pages causes one reset.
    if (_pendingLoads.empty()) {
        _resetCurlContainer();
        _resetSinglePageCurlContainer();
        // The pages ready, their animations run again.
        for (FLContentViewController* shown : {_leftContentViewController.get(), _rightContentViewController.get()}) {
            auto* html = dynamic_cast<FLHTMLContentViewController*>(shown);
            if (auto* web = html ? dynamic_cast<FLPictureBookWebView*>(html->webView()) : nullptr) web->setCSSAnimationsSuspended(false);
        }
    }
    // Runs for any page taken from the list, whether it is ready, has failed or was replaced, so a
    // controller that is shown again does not stay invisible.
    c->view()->setHidden(false);
}

void C::_contentIsReadyOrFailed(OBNotification* notification) {
    auto* c = dynamic_cast<FLContentViewController*>(notification->object());
    if (!c) return;
    // Ready and failed pages are handled alike: either way the page stops waiting and becomes
    // visible.
    removePendingContent(c);
    auto* html = dynamic_cast<FLHTMLContentViewController*>(c);
    if (!html || !html->webView()) return;
    // The web view is held weakly during the quarter second, so a page turned away in the meantime
    // is not kept alive and nothing plays for it.
    obDispatchAfterSeconds(0.25, obDispatchGetMainQueue(), [webView = Weak<FLWebView>(html->webView())] {
        if (Ref<FLWebView> w = webView.lock()) w->playFirstAutoplayMediaObjectInRange(nullptr);
    });
}

// True as well when nothing was ever loading, since it simply reads the pending list.
bool C::isContentRenderComplete() const { return _pendingLoads.empty(); }

void C::setSelectionHighlightsVisible(bool visible) {
    for (FLContentViewController* c : {_leftContentViewController.get(), _rightContentViewController.get()})
        if (c) c->setSelectionHighlightsVisible(visible);
}

void C::_updateSelectionHighlights() {
    for (FLContentViewController* c : {_leftContentViewController.get(), _rightContentViewController.get()})
        if (c) c->updateSelectionHighlights();
}

// The selector and the member pointer must name the same message: the first is what the delegate
// is asked for, the second is what gets called.
void C::tellDelegate(OBSel selector, void (FLPageNavigationDelegate::*message)(FLPageNavigationViewController*)) {
    uxTellDelegate(weakDelegate(), selector, [&](FLPageNavigationDelegate* d) { (d->*message)(this); });
}

// --- Turning -----------------------------------------------------------------------------------------------

void C::impl_turnToPageNumber(int64_t pageNumber, bool animated) {
    // Numbers start at 1 and offsets at 0, so the page on show is the offset plus 1.
    if (pageNumber == NotFound || pageNumber == pageOffset() + 1) return;
    _cancelControlTapForPageTurn = true;
    _cancelPageChangeForPageTurn = true;
    // While the controller is not visible a turn happens without animation, and so never waits for
    // a zoom to end.
    const bool animating = animated && isVisible();
    if (animating && _isFreeScale()) {
        // The turn waits for the zoom back to the page shown.
        _needsTurnToPageNumber = uint64_t(clampedPageNumber(pageNumber, pageCount()));
        // scrollViewDidEndZooming_withView_atScale picks the stored number up and calls the turn
        // again, by then at the single-page scale.
        zoomToPage_animated(pageOffset() + 1, true);
        return;
    }
    FLWebView::fl_purgeCaches();
    const int64_t target = clampedPageNumber(pageNumber, pageCount());
    const int64_t newOffset = target - 1;
    // Follows the numbering functions: left to right, page 4 is on the left and page 5 on the
    // right; right to left it is the reverse.
    const bool targetOnLeft = isRightToLeft() ? (target % 2 == 1) : (target % 2 == 0);
    const bool forward = newOffset > pageOffset();
    if (_inSinglePageMode) {
        // A hint curl may already be lifted when a turn comes. A turn in the same direction goes
        // on below; one in the opposite direction must not run against it.
        if (_curlPageForReadAloud && _manualCurl && forward != _manualCurl->forwardCurl()) {
            // The read-aloud hint curls the other way: drop the turn, lower the hint, then go back.
            _manualCurl->cancelManualCurl();
            _swipeSelector = OB_SEL("turnToPreviousPage");
            _curlPageForReadAloud = false;
            return;
        }
        // Moves to the target's half without animation, because in this mode the curl is what
        // shows the change.
        slide_animated_withDelay(targetOnLeft, false, 0);
        if (newOffset != pageOffset() && animating)
            _autoCurlToSinglePageOffset_forwardCurl(newOffset, forward);
    } else {
        // Comparing left page numbers tells whether the spread changes. Left to right, going from
        // offset 3 to 4 keeps left page 4, so the view slides to page 5 without a curl; going from
        // 4 to 5 changes it to 6.
        const bool curl = animating && leftPageNumberForSpreadPageOffset(pageOffset()) != leftPageNumberForSpreadPageOffset(newOffset);
        // Right to left a higher page number lies on the other side, so the curl's direction is
        // reversed.
        if (curl) _autoCurlToSpreadPageOffset_forwardCurl(newOffset, forward != isRightToLeft());
        // With a curl the slide starts 0.2 seconds later, so the curl leads.
        slide_animated_withDelay(targetOnLeft, animating, curl ? 0.2 : 0);
    }
    // Last on purpose: the direction, the spread comparison and the curls above all start from the
    // old offset.
    setPageOffset(newOffset);
}

void C::turnToNextPage() {
    // At the spread a step passes both visible pages, otherwise one page. Left to right from
    // offset 3 the target is page 6 at the spread and page 5 when zoomed in.
    const int64_t step = isZoomedToSpread() ? 2 : 1;
    // Right to left the number goes down, so the method always turns towards the same side of the
    // screen. A target outside the book is clamped by impl_turnToPageNumber.
    turnToPageNumber_animated(pageOffset() + 1 + (isRightToLeft() ? -step : step), true);
}

void C::turnToPreviousPage() {
    const int64_t step = isZoomedToSpread() ? 2 : 1;
    // The exact opposite of turnToNextPage, with the sign exchanged for both reading directions.
    turnToPageNumber_animated(pageOffset() + 1 + (isRightToLeft() ? step : -step), true);
}

void C::slide_animated_withDelay(bool toLeft, bool animated, double delay) {
    if (!_scrollView) return;
    UXScrollView* s = _scrollView.get();
    const GFRect bounds = s->bounds();
    const GFSize content = s->contentSize();
    const GFEdgeInsets inset = s->contentInset();
    // The two ends of the horizontal scroll range; the vertical position is kept. Content of 1536
    // in a view of 768 without insets gives 0 for left and 768 for right.
    const GFPoint target{toLeft ? -inset.left : content.width - bounds.size.width + inset.right, s->contentOffset().y};
    if (target.x == s->contentOffset().x && target.y == s->contentOffset().y) return;
    // The width test also protects the division in the duration below.
    if (!animated || bounds.size.width <= 0) {
        s->setContentOffset(target);
        return;
    }
    // The time grows with the distance in view widths: 1536 in a view of 768 takes 1 second, 1000
    // in a view of 800 takes 0.25.
    double duration = std::fabs(content.width - bounds.size.width) / bounds.size.width;
    Ref<FLPictureBookViewGeometry> g = spreadGeometry();
    const GFSize page = g->sizeForSpread_landscape(false, !isPortrait()), widest = g->maximumSize();
    // When a single page already has the largest size, the slide takes as long as a curl would,
    // with the default duration if this object does not supply one.
    if (page.width == widest.width && page.height == widest.height)
        duration = obRespondsToSelector(this, OB_SEL("pageCurlManager:durationForCurl:"))
                       ? obSend<double>(this, OB_SEL("pageCurlManager:durationForCurl:"), pageCurlManager(),
                                        static_cast<FLPageCurl*>(nullptr))
                       : FLPageCurlManager::defaultDuration;
    OBNotificationCenter::defaultCenter()->postNotificationName_object(kDXTestDriverSlideAnimationStart, this);
    // The animation may outlast the controller, so both blocks hold it weakly and check again when
    // they run.
    Weak<C> weak(this);
    UXView::animateWithDuration_delay_options_animations_completion(
        duration, delay, UXViewAnimationOptionBeginFromCurrentState,
        [weak, target] {
            if (Ref<C> self = weak.lock()) {
                // Highlights are hidden while the content moves and updated at the end, when the
                // pages are in their final place.
                self->setSelectionHighlightsVisible(false);
                if (self->_scrollView) self->_scrollView->setContentOffset(target);
            }
        },
        [weak](bool) {
            Ref<C> self = weak.lock();
            if (!self) return;
            OBNotificationCenter::defaultCenter()->postNotificationName_object(kDXTestDriverSlideAnimationEnd, self.get());
            self->setSelectionHighlightsVisible(true);
            self->_updateSelectionHighlights();
        });
}

// --- View life cycle ---------------------------------------------------------------------------------------

void C::impl_loadView() {
    Ref<UXView> root = UXView::make(FLPictureBookViewGeometry::mainWindowFrame());
    root->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    root->setOpaque(false);
    // Creates _scrollView, which the following lines use without a check.
    _createZoomingScrollView();
    _scrollView->setFrame(root->bounds());
    root->addSubview(_scrollView.get());

    // Taps at the edges turn, a tap elsewhere toggles the controls, a double tap zooms, a press curls,
    // swipes turn; each waits for the one that has the first claim on its touches.
    auto add = [&](UXGestureRecognizer* g) {
        // The delegate is set on all recognizers here, and impl_releaseViews has to clear it again
        // for the same six.
        g->setDelegate(this);
        root->addGestureRecognizer(g);
    };
    _doubleTapGestureRecognizer = UXGestureRecognizer::makeWithTarget_action<UXTapGestureRecognizer>(this, OB_SEL("handleDoubleTap:"));
    _doubleTapGestureRecognizer->setNumberOfTapsRequired(2);
    add(_doubleTapGestureRecognizer.get());
    _pageChangeTapRecognizer = UXGestureRecognizer::makeWithTarget_action<UXTapGestureRecognizer>(this, OB_SEL("handlePageChangeTap:"));
    // A single tap acts only after the double tap has failed; otherwise the first tap of a double
    // tap would turn the page.
    _pageChangeTapRecognizer->requireGestureRecognizerToFail(_doubleTapGestureRecognizer.get());
    add(_pageChangeTapRecognizer.get());
    _controlsTapRecognizer = UXGestureRecognizer::makeWithTarget_action<UXTapGestureRecognizer>(this, OB_SEL("toggleControls:"));
    // The controls tap is last in line, after both other taps, so a tap that turns or zooms does
    // not also toggle the controls.
    _controlsTapRecognizer->requireGestureRecognizerToFail(_pageChangeTapRecognizer.get());
    _controlsTapRecognizer->requireGestureRecognizerToFail(_doubleTapGestureRecognizer.get());
    add(_controlsTapRecognizer.get());
    _manualCurlGestureRecognizer = FLLongPressGestureRecognizer::makeWithTarget_action(this, OB_SEL("manualCurlGesture:"));
    _manualCurlGestureRecognizer->setMinimumPressDuration(0.05);
    _manualCurlGestureRecognizer->setCancelsTouchesInView(true);
    // The press needs just 0.05 seconds and would take nearly any touch at the edge, so it waits
    // for the page-change tap to fail.
    _manualCurlGestureRecognizer->requireGestureRecognizerToFail(_pageChangeTapRecognizer.get());
    add(_manualCurlGestureRecognizer.get());
    _leftSwipeGestureRecognizer = UXGestureRecognizer::makeWithTarget_action<UXSwipeGestureRecognizer>(this, OB_SEL("leftSwipe:"));
    _leftSwipeGestureRecognizer->setDirection(UXSwipeGestureRecognizerDirectionLeft);
    _leftSwipeGestureRecognizer->setCancelsTouchesInView(true);
    // Swipes yield to the manual curl, so one movement of the finger does not turn the page twice.
    _leftSwipeGestureRecognizer->requireGestureRecognizerToFail(_manualCurlGestureRecognizer.get());
    add(_leftSwipeGestureRecognizer.get());
    _rightSwipeGestureRecognizer = UXGestureRecognizer::makeWithTarget_action<UXSwipeGestureRecognizer>(this, OB_SEL("rightSwipe:"));
    _rightSwipeGestureRecognizer->setDirection(UXSwipeGestureRecognizerDirectionRight);
    _rightSwipeGestureRecognizer->requireGestureRecognizerToFail(_manualCurlGestureRecognizer.get());
    add(_rightSwipeGestureRecognizer.get());

    _bookView = FLPictureBookView::make();
    // Content size and spine are set before sizeToFit, which derives the view's size from them.
    _bookView->setContentSize(_contentSize);
    _bookView->setDrawsShadow(true);
    _bookView->setDrawsSpine(_drawsSpine);
    _bookView->sizeToFit();
    // Called for their effect; the returned containers are not needed at this point.
    curlContainer();
    singlePageCurlContainer();
    _scrollView->addSubview(_bookView.get());
    setView(root.get());
}

void C::impl_viewWillAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<FLPageNavigationViewController>(), OB_SEL("viewWillAppear:"), animated);
    // The order matters from here on: the frame decides whether a page fits to the width, and that
    // flag decides whether the zoom below can enter single-page mode.
    _scrollView->setFrame(view()->bounds());
    _canFitToWidth = singlePageAspectFits();
    _scrollView->configureForImageSize(_bookView->bounds().size);
    // Starts from the whole spread, the smallest zoom, so the zoom to a page has a defined
    // starting point.
    _scrollView->setZoomScale(_scrollView->minimumZoomScale());
    if (_lastCompletedTransition != TransitionOpening) {
        // Zero asks for a single page, NotFound leaves the choice to the orientation, and any
        // other value stays with the spread.
        if (_openToSpread == 0 || (_openToSpread == NotFound && isPortrait())) zoomToPage_animated(pageOffset() + 1, false);
    }
    // Lays the book out at the scale just reached before the pages are put into their slots.
    _updatdEdorAcale();
    _displayPagesForOffset(pageOffset());
}

void C::impl_viewWillDisappear(bool animated) {
    obSendSuper<void>(this, obClassOf<FLPageNavigationViewController>(), OB_SEL("viewWillDisappear:"), animated);
    // Curls do not outlive the visible view: the manager's are ended first, then the container is
    // reset if it can be.
    pageCurlManager()->killAllCurls();
    if (_curlContainer && obRespondsToSelector(_curlContainer.get(), OB_SEL("reset")))
        obSend<void>(_curlContainer.get(), OB_SEL("reset"));
}

void C::impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator) {
    // An invisible controller skips the adjustment, because impl_viewWillAppear sets frame, flag
    // and zoom anew.
    if (isVisible()) _adjustToNewSize_withOptionalTransitionCoordinator(size, coordinator);
    obSendSuper<void>(this, obClassOf<FLPageNavigationViewController>(),
                      OB_SEL("viewWillTransitionToSize:withTransitionCoordinator:"), size, coordinator);
}

void C::_adjustToNewSize_withOptionalTransitionCoordinator(GFSize size, OBObject* coordinator) {
    // A size change ends every curl first.
    if (_curlContainer) _curlContainer->setHidden(true);
    _resetSinglePageCurlContainer();
    if (_manualCurl) _manualCurl->cancelManualCurl();
    // A running spread curl is ended through its own method; without one, resetting the container
    // is enough.
    if (_curlState)
        _killSpreadManualCurl();
    else if (_curlContainer && obRespondsToSelector(_curlContainer.get(), OB_SEL("reset")))
        obSend<void>(_curlContainer.get(), OB_SEL("reset"));

    Weak<C> weak(this);
    auto layout = [weak, size] {
        if (Ref<C> self = weak.lock()) self->adjustLayoutToNewSize(size);
    };
    auto complete = [weak] {
        if (Ref<C> self = weak.lock()) self->_updatdEdorAcale();
    };
    auto* transition = dynamic_cast<UXViewControllerTransitionCoordinator*>(coordinator);
    // The coordinator is optional and may decline. In both cases the two steps run directly, still
    // in the order layout, then new scale.
    if (transition &&
        transition->animateAlongsideTransition_completion([layout](UXViewControllerTransitionCoordinatorContext*) { layout(); },
                                                     [complete](UXViewControllerTransitionCoordinatorContext*) { complete(); }))
        return;
    layout();
    complete();
}

void C::adjustLayoutToNewSize(GFSize size) {
    if (!_scrollView) return;
    // Centre and scale are read before the frame changes, as they describe what the reader was
    // looking at in the old bounds.
    const GFPoint centre = _scrollView->pointToCenterAfterRotation();
    const GFFloat scale = _scrollView->scaleToRestoreAfterRotation();
    _scrollView->setFrame(view()->bounds());
    _scrollView->configureForNewBoundsAndRestoreCenterPoint_andScale(centre, scale);
    // Must follow the new frame: zoomToPage_animated below leads to supportsSinglePageMode, which
    // reads this flag.
    _canFitToWidth = singlePageAspectFits();
    if (size.width > size.height) {
        // A page already remembered is kept, so turning the device repeatedly does not replace it
        // with the spread's first page.
        if (_pageOffsetToRestore == NotFound) _pageOffsetToRestore = pageOffset();
        zoomToSpread(false);
        return;
    }
    // For the return to portrait the sources are ranked: the page being read aloud, then the
    // remembered page, then the first page of the spread in reading direction.
    const int64_t readAloud = uxAskDelegate(weakDelegate(), OB_SEL("pageNavigationCurrentReadAloudPageOffset:"), NotFound,
                                            [&](FLPageNavigationDelegate* d) { return d->pageNavigationCurrentReadAloudPageOffset(this); });
    if (readAloud != NotFound) _pageOffsetToRestore = readAloud;
    if (_pageOffsetToRestore == NotFound) {
        const int64_t first = isRightToLeft() ? rightPageNumberForSinglePageOffset(pageOffset())
                                              : leftPageNumberForSinglePageOffset(pageOffset());
        _pageOffsetToRestore = first != NotFound ? first - 1 : pageOffset();
    }
    // The offset is set before the zoom, because zoomToPage_animated accepts just a page of the
    // current spread.
    setPageOffset(_pageOffsetToRestore);
    // Used up, so that the next change to landscape can remember the page of that moment.
    _pageOffsetToRestore = NotFound;
    zoomToPage_animated(pageOffset() + 1, false);
}

void C::impl_traitCollectionDidChange(UXTraitCollection* previous) {
    obSendSuper<void>(this, obClassOf<FLPageNavigationViewController>(), OB_SEL("traitCollectionDidChange:"), previous);
    _canFitToWidth = singlePageAspectFits();
    // Leaves the mode when the new traits no longer allow it; entering is left to the zoom
    // methods.
    if (!supportsSinglePageMode()) exitSinglePageMode();
}

void C::impl_releaseViews() {
    for (FLContentViewController* c : {_leftContentViewController.get(), _rightContentViewController.get()})
        if (c) observeContent(c, false);
    // Pages can be pending without being in a slot, so the list is gone through as well.
    for (const Ref<FLContentViewController>& c : _pendingLoads) observeContent(c.get(), false);
    for (UXGestureRecognizer* g :
         std::initializer_list<UXGestureRecognizer*>{_controlsTapRecognizer.get(), _pageChangeTapRecognizer.get(),
                                                    _doubleTapGestureRecognizer.get(), _leftSwipeGestureRecognizer.get(),
                                                    _rightSwipeGestureRecognizer.get(), _manualCurlGestureRecognizer.get()}) {
        if (!g) continue;
        // Recognizers may live on in the view, so delegate and targets are detached before the
        // references are dropped.
        g->setDelegate(nullptr);
        g->removeTarget_action(nullptr, {});
    }
    _controlsTapRecognizer = nullptr;
    _pageChangeTapRecognizer = nullptr;
    _doubleTapGestureRecognizer = nullptr;
    _leftSwipeGestureRecognizer = nullptr;
    _rightSwipeGestureRecognizer = nullptr;
    _manualCurlGestureRecognizer = nullptr;
    // Cleared while the scroll view still exists, so that no late scroll or zoom message arrives
    // after the members are gone.
    if (_scrollView) _scrollView->setDelegate(nullptr);
    _scrollView = nullptr;
    _bookView = nullptr;
    if (_pageCurlManager) _pageCurlManager->setDelegate(nullptr);
    _pageCurlManager = nullptr;
    _curlState = nullptr;
    _manualCurl = nullptr;
    _curlContainer = nullptr;
    _singlePageCurlContainer = nullptr;
    _leftContentViewController = nullptr;
    _rightContentViewController = nullptr;
    _pendingLoads.clear();
    // The superclass comes last, when this class no longer holds anything that refers to the
    // views.
    obSendSuper<void>(this, obClassOf<FLPageNavigationViewController>(), OB_SEL("releaseViews"));
}

// --- Registration --------------------------------------------------------------------------------------------

OBClassBuilder<C> C::obClass(OBRegistry& r) {
    // Two functions register parts of the same class. Whichever comes first defines it, and a
    // later call extends it, so their order does not matter.
    OBClass* cls = obClassOf<C>();
    if (cls && !cls->name().empty()) return r.extend<C>();
    return r.def<C, FLPageNavigationViewController>("FLPictureBookNavigationController");
}

void C::obRegister(OBRegistry& r) {
    // Methods named impl_ are registered as dispatched under the plain selector. Code that sends
    // the selector, as the C++ setPageOffset does, arrives at them.
    obClass(r)
        .adopts("UXGestureRecognizerDelegate")
        .adopts("UXScrollViewDelegate")
        .adopts("FLPageCurlManagerDelegate")
        .adopts("FLLongPressGestureRecognizerDelegate")
        .ivar("_controlsTapRecognizer", &C::_controlsTapRecognizer)
        .ivar("_cancelControlTapForPageTurn", &C::_cancelControlTapForPageTurn)
        .ivar("_pageChangeTapRecognizer", &C::_pageChangeTapRecognizer)
        .ivar("_cancelPageChangeForPageTurn", &C::_cancelPageChangeForPageTurn)
        .ivar("_doubleTapGestureRecognizer", &C::_doubleTapGestureRecognizer)
        .ivar("_leftSwipeGestureRecognizer", &C::_leftSwipeGestureRecognizer)
        .ivar("_rightSwipeGestureRecognizer", &C::_rightSwipeGestureRecognizer)
        .ivar("_manualCurlGestureRecognizer", &C::_manualCurlGestureRecognizer)
        .ivar("_scrollView", &C::_scrollView)
        .ivar("_bookView", &C::_bookView)
        .ivar("_contentSize", &C::_contentSize)
        .ivar("_openToSpread", &C::_openToSpread)
        .ivar("_drawsSpine", &C::_drawsSpine)
        .ivar("_curlContainer", &C::_curlContainer)
        .ivar("_pageCurlManager", &C::_pageCurlManager)
        .ivar("_curlState", &C::_curlState)
        .ivar("_leftContentViewController", &C::_leftContentViewController)
        .ivar("_rightContentViewController", &C::_rightContentViewController)
        .ivar("_needsTurnToPageNumber", &C::_needsTurnToPageNumber)
        .ivar("_curlPageForReadAloud", &C::_curlPageForReadAloud)
        .ivar("_swipeSelector", &C::_swipeSelector)
        .ivar("_curlPageForReadAloudSelector", &C::_curlPageForReadAloudSelector)
        .ivar("_singlePageCurlContainer", &C::_singlePageCurlContainer)
        .ivar("_manualCurl", &C::_manualCurl)
        .ivar("_manualCurlStartPosition", &C::_manualCurlStartPosition)
        .ivar("_pageOffsetToRestore", &C::_pageOffsetToRestore)
        .ivar("_canFitToWidth", &C::_canFitToWidth)
        .ivar("_hasTurnedToInitialPage", &C::_hasTurnedToInitialPage)
        .ivar("_inSinglePageMode", &C::_inSinglePageMode)
        .ivar("_lastCompletedTransition", &C::_lastCompletedTransition)
        .ivar("_performSelectorProxy", &C::_performSelectorProxy)
        // Data and configuration.
        .exposed("performSelectorProxy", &C::performSelectorProxy)
        .property("lastCompletedTransition", &C::lastCompletedTransition, &C::setLastCompletedTransition)
        .property("hasTurnedToInitialPage", &C::hasTurnedToInitialPage, &C::setHasTurnedToInitialPage)
        .exposed("inSinglePageMode", &C::inSinglePageMode)
        .property("openToSpread", &C::openToSpread, &C::setOpenToSpread)
        .property("drawsSpine", &C::drawsSpine, &C::setDrawsSpine)
        .exposed("pageCurlManager", &C::pageCurlManager)
        .exposed("isContentRenderComplete", &C::isContentRenderComplete)
        .property("contentSize", &C::contentSize, &C::setContentSize)
        .exposed("transitionDidFinish:", &C::transitionDidFinish)
        .exposed("thumbnailBookViewConfiguration", &C::thumbnailBookViewConfiguration)
        // Page numbering and pages.
        .exposed("leftPageNumberForSinglePageOffset:",
                 static_cast<int64_t (C::*)(int64_t) const>(&C::leftPageNumberForSinglePageOffset))
        .exposed("rightPageNumberForSinglePageOffset:",
                 static_cast<int64_t (C::*)(int64_t) const>(&C::rightPageNumberForSinglePageOffset))
        .exposed("leftPageNumberForSpreadPageOffset:",
                 static_cast<int64_t (C::*)(int64_t) const>(&C::leftPageNumberForSpreadPageOffset))
        .exposed("rightPageNumberForSpreadPageOffset:",
                 static_cast<int64_t (C::*)(int64_t) const>(&C::rightPageNumberForSpreadPageOffset))
        .dispatched("setPageOffset:", &C::impl_setPageOffset)
        .exposed("_displayPagesForOffset:", &C::_displayPagesForOffset)
        .exposed("updateVisibleContentViewControllerForOffset:", &C::updateVisibleContentViewControllerForOffset)
        .dispatched("viewControllers", &C::impl_viewControllers)
        .exposed("viewForPageNumber:", &C::viewForPageNumber)
        .dispatched("contentView", &C::impl_contentView)
        .dispatched("contentViewImage", &C::impl_contentViewImage)
        .dispatched("visiblePages", &C::impl_visiblePages)
        .dispatched("isZoomedOut", &C::impl_isZoomedOut)
        .exposed("addPendingContent:", &C::addPendingContent)
        .exposed("removePendingContent:", &C::removePendingContent)
        .exposed("_contentIsReadyOrFailed:", &C::_contentIsReadyOrFailed)
        .exposed("setSelectionHighlightsVisible:", &C::setSelectionHighlightsVisible)
        .exposed("_updateSelectionHighlights", &C::_updateSelectionHighlights)
        // Turning.
        .dispatched("turnToPageNumber:animated:", &C::impl_turnToPageNumber)
        .exposed("turnToNextPage", &C::turnToNextPage)
        .exposed("turnToPreviousPage", &C::turnToPreviousPage)
        .exposed("slide:animated:withDelay:", &C::slide_animated_withDelay)
        // Life cycle.
        .dispatched("loadView", &C::impl_loadView)
        .dispatched("viewWillAppear:", &C::impl_viewWillAppear)
        .dispatched("viewWillDisappear:", &C::impl_viewWillDisappear)
        .dispatched("viewWillTransitionToSize:withTransitionCoordinator:", &C::impl_viewWillTransitionToSize)
        .exposed("_adjustToNewSize:withOptionalTransitionCoordinator:", &C::_adjustToNewSize_withOptionalTransitionCoordinator)
        .dispatched("traitCollectionDidChange:", &C::impl_traitCollectionDidChange)
        .dispatched("releaseViews", &C::impl_releaseViews);
    // Adds the zoom methods and the scroll view's delegate messages to the same class; without it
    // those selectors would not be answered.
    registerZoom(r);
    // Extends the general navigation delegate by the page snapshots that impl_contentViewImage
    // asks for.
    r.protocol("FLPictureBookNavigationDelegate")
        .inherits("FLPageNavigationDelegate")
        .required<Ref<UXImage>(int64_t)>("pageNavigationSnapshotForPageNumber:")
        .required<Ref<UXImage>(int64_t, GFSize, bool, double, bool)>(
            "pageNavigationSnapshotForPageNumber:size:isRight:zoomScale:applyMaskAndGutter:");
}
