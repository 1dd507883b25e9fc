// The flowing-book reader's pages: the page controller of each layout, the
// content pair it shows, turns by page and by content, and what the page
// controllers ask of the reader.

#include "FLFlowingBookViewController.h"

#include "FLEPubContentViewController.h"

#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/pageturning/FLPageBookCurlView.h"
#include "app/reader/pageturning/FLPageTurningViewController.h"
#include "app/reader/pageturning/FLScrollingPageViewController.h"
#include "app/reader/shell/base/FLSendIfAnswered.h"
#include "app/reader/shell/content/FLCoverContentViewController.h"
#include "app/reader/shell/content/FLUpsellContentViewController.h"
#include "app/reader/shell/navigation/FLPageCurl.h"
#include "app/reader/shell/navigation/FLPageCurlManager.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/ui/UXGestureRecognizer.h"
#include "platform/ui/UXPopoverPresentationController.h"

#include <algorithm>

namespace {
constexpr int64_t kDirectoryOrdinal = -101;
constexpr double kInterPageSpacing = 20;
constexpr std::string_view kLeftTapTurnToNextKey = "FLLeftTapTurnToNext";
// More curls than this at once and further turns wait for them.
constexpr int64_t kMaxRunningCurls = 3;

// A chapter takes its offset through its own setter, which also scrolls it there.
void placeAt(FLContentViewController* content, int64_t offset) {
    if (offset == FLFlowingBookViewController::NotFound) return;
    offset = std::max<int64_t>(0, offset);
    if (auto* chapter = dynamic_cast<FLEPubContentViewController*>(content); chapter && chapter->isContentLoaded())
        chapter->setPageOffset(offset);
    else
        content->setPageOffset(offset);
}

bool isDirectory(UXViewController* controller) {
    static OBClass* switcher = obClassNamed("FLSwitcherContent");
    auto* content = dynamic_cast<FLContentViewController*>(controller);
    return (switcher && obIsKindOfClass(controller, switcher)) || (content && content->ordinal() == kDirectoryOrdinal);
}
}  // namespace

// --- The content shown ---------------------------------------------------------------------------

int64_t FLFlowingBookViewController::visiblePageCountOf(FLContentViewController* content) {
    static const OBSel sel = obSel("visiblePageCount");
    return content && obRespondsToSelector(content, sel) ? std::max<int64_t>(1, obSend<int64_t>(content, sel)) : 1;
}

// Reading order runs from the left slot in a left-to-right book and from the right one in a
// right-to-left book; the blank page beside a first page counts for neither.
FLContentViewController* FLFlowingBookViewController::firstContent() const {
    FLContentViewController* left = isBlankContent(_primaryContentController.get()) ? nullptr : _primaryContentController.get();
    FLContentViewController* right = isBlankContent(_secondaryContentController.get()) ? nullptr : _secondaryContentController.get();
    if (layoutDirection() == 1) return right ? right : left;
    return left ? left : right;
}

FLContentViewController* FLFlowingBookViewController::lastContent() const {
    FLContentViewController* left = isBlankContent(_primaryContentController.get()) ? nullptr : _primaryContentController.get();
    FLContentViewController* right = isBlankContent(_secondaryContentController.get()) ? nullptr : _secondaryContentController.get();
    if (layoutDirection() == 1) return left ? left : right;
    return right ? right : left;
}

UXViewController* FLFlowingBookViewController::contentContainerViewController() const { return _navigationController.get(); }

bool FLFlowingBookViewController::isPageControllerScrolling() const {
    return dynamic_cast<FLScrollingPageViewController*>(_pageViewController.get()) != nullptr;
}

void FLFlowingBookViewController::setContent(FLContentViewController* primary, FLContentViewController* secondary,
                                             int64_t direction) {
    Ref<FLContentViewController> keepPrimary(primary), keepSecondary(secondary);
    for (const Ref<FLContentViewController>& old : {_primaryContentController, _secondaryContentController}) {
        if (!old || old.get() == primary || old.get() == secondary) continue;
        old->setDelegate(nullptr);
        cancelPreloadForContent(old.get());
    }
    _primaryContentController = keepPrimary;
    _secondaryContentController = keepSecondary;
    for (FLContentViewController* shown : {primary, secondary})
        if (shown) shown->setDelegate(this);
    if (auto* scrolling = dynamic_cast<FLScrollingPageViewController*>(_pageViewController.get())) {
        const OBArray current = scrolling->pageViewControllers();
        if (primary && (current.size() != 1 || current[0].object().get() != primary))
            scrolling->showViewControllers({Ref<UXViewController>(primary)}, direction, false, {});
    } else if (_navigationController) {
        _navigationController->setPrimaryContentController(primary);
        _navigationController->setSecondaryContentController(secondary);
    }
    for (FLContentViewController* shown : {primary, secondary})
        if (shown) preloadContentController_highPriority(shown, true);
    didChangeContent();
}

void FLFlowingBookViewController::turnToContent_pageOffset_animated(FLContentViewController* content, int64_t offset,
                                                                    bool animated) {
    if (!content) return;
    Ref<FLContentViewController> keep(content);
    animated = animated && view() && view()->window();
    FLContentViewController* old = firstContent();
    const int64_t oldOrdinal = old ? old->ordinal() : -1, oldOffset = old ? old->pageOffset() : -1;
    placeAt(content, offset);
    const bool forward = !old || content->ordinal() > oldOrdinal ||
                         (content->ordinal() == oldOrdinal && content->pageOffset() >= oldOffset);
    const int64_t direction = forward ? FLPageViewController::DirectionForward : FLPageViewController::DirectionReverse;
    if (isPageControllerScrolling()) return setContent(content, nullptr, direction);
    for (FLContentViewController* shown : {_primaryContentController.get(), _secondaryContentController.get()})
        if (shown) shown->clearSelection();
    Ref<UXView> snapshot;
    const bool moves = content != _primaryContentController.get() || content->pageOffset() != oldOffset;
    if (animated && moves && _navigationController && _navigationController->pageContainer())
        snapshot = _navigationController->pageContainer()->snapshotViewAfterScreenUpdates(false);
    const SpreadSlots slots = spreadSlotsFor(content, content->pageOffset());
    for (const Slot& slot : {slots.primary, slots.secondary})
        if (slot.content) placeAt(slot.content.get(), slot.offset);
    setContent(slots.primary.content.get(), slots.secondary.content.get(), direction);
    if (snapshot) curlFromSnapshot(snapshot, forward);
    // A style that waited for the curls to end comes with the new place.
    applyQueuedAppearanceStyle();
}

Ref<UXView> FLFlowingBookViewController::newPagesBackView(bool forward) {
    // A single page turning forward shows the plain back; otherwise the back is the new pages (the curl
    // mirrors it).
    if (!_navigationController || (forward && !flHasSpreadPages())) return nullptr;
    Ref<UXView> back = _navigationController->pageContainer()->snapshotViewAfterScreenUpdates(false);
    if (back) back->setFrame(_navigationController->pageContainer()->bounds());
    return back;
}

Ref<UXView> FLFlowingBookViewController::curlingPage(UXView* snapshot, bool fromLeft, bool animated) {
    // The page shades as it turns: fading in with an automatic curl, following a finger's.
    Ref<FLPageBookCurlView> page = FLPageBookCurlView::makeWithSnapshot_isLeft(snapshot, fromLeft);
    page->setUseInvertedColors(theme() && theme()->isNight());
    page->setShouldAnimate(animated);
    page->setDuration(FLPageTurningViewController::curlDuration);
    page->setShouldHaveGradient(true);
    return page;
}

void FLFlowingBookViewController::curlFromSnapshot(Ref<UXView> snapshot, bool forward) {
    if (!_navigationController || !snapshot) return;
    snapshot->setFrame(_navigationController->pageContainer()->bounds());
    Ref<UXView> back = newPagesBackView(forward);
    Ref<UXView> page = curlingPage(snapshot.get(), forward == vx_isRTL(), true);
    _navigationController->curlPages_backPage_direction_animated(
        {page}, back.get(), forward ? FLPageViewController::DirectionForward : FLPageViewController::DirectionReverse, true);
}

bool FLFlowingBookViewController::turnPages_animated(int64_t count, bool animated) {
    if (!OB_CHECK(count == 1 || count == -1, "-[FLFlowingBookViewController turnPages:animated:]", "turn count incorrect"))
        return false;
    clearSelection();
    // While curls pile up the turns wait, and run as the curls end.
    if (animated && _navigationController && _navigationController->pageCurlManager()->numberOfQueuedCurls() >= kMaxRunningCurls + 1) {
        _queuedForwardTaps += count;
        return true;
    }
    FLContentViewController* from = count > 0 ? lastContent() : firstContent();
    if (!from) return false;
    Ref<FLContentViewController> keep(from);
    const bool spread = flHasSpreadPages() && !configuration()->isScroll();
    // One controller showing a whole spread moves by the spread; backward a spread goes back two pages.
    const int64_t step = count > 0 ? (!_secondaryContentController && spread ? visiblePageCountOf(from) : 1) : (spread ? -2 : -1);
    const int64_t at = std::max<int64_t>(0, from->pageOffset());
    const int64_t total = from->totalPages();
    int64_t offset = at + step;
    if (count < 0 && offset < 0 && at > 0) offset = 0;
    if (offset >= 0 && offset < total) {
        turnToContent_pageOffset_animated(from, offset, animated);
        return true;
    }
    if (count > 0) {
        Ref<FLContentViewController> next = contentAfterContent(from);
        if (!next) return false;
        turnToContent_pageOffset_animated(next.get(), 0, animated);
        return true;
    }
    Ref<FLContentViewController> before = contentBeforeContent(from);
    if (!before) return false;
    if (before->isContentLoaded() && before->totalPages() > 0) {
        turnToContent_pageOffset_animated(before.get(), before->totalPages() - 1, animated);
    } else {
        // Not laid out yet: it opens at its end once it is.
        if (auto* chapter = dynamic_cast<FLEPubContentViewController*>(before.get())) chapter->setShouldScrollToEnd(true);
        turnToContent_pageOffset_animated(before.get(), NotFound, animated);
    }
    return true;
}

bool FLFlowingBookViewController::canTransition() {
    if (section() == 1) return false;
    static const OBSel highlighting = obSel("currentlyHighlighting");
    for (auto& [key, content] : contentViewControllers())
        if (obRespondsToSelector(content.get(), highlighting) && obSend<bool>(content.get(), highlighting)) return false;
    return true;
}

// --- Page view controllers -------------------------------------------------------------------------

Ref<UXViewController> FLFlowingBookViewController::pageViewControllerForLayout(uint64_t layout) {
    if (layout != LayoutVerticalScroll && layout != LayoutHorizontalScroll) return Ref<UXViewController>(_navigationController);
    const int64_t orientation = layout == LayoutVerticalScroll ? UXPageViewControllerNavigationOrientationVertical
                                                               : UXPageViewControllerNavigationOrientationHorizontal;
    if (auto* installed = dynamic_cast<FLScrollingPageViewController*>(_pageViewController.get());
        installed && installed->navigationOrientation() == orientation)
        return Ref<UXViewController>(installed);
    OBDictionary options;
    options.set(std::string(FLPageViewControllerOptionInterPageSpacingKey), OBValue(kInterPageSpacing));
    Ref<FLScrollingPageViewController> scrolling = FLScrollingPageViewController::makeWithTransitionStyle_navigationOrientation_options(
        UXPageViewControllerTransitionStyleScroll, orientation, options);
    scrolling->setDelegate(this);
    scrolling->setDataSource(this);
    return scrolling;
}

void FLFlowingBookViewController::setPageViewController(UXViewController* controller) {
    if (controller == _pageViewController.get()) return;
    Ref<UXViewController> incoming(controller);
    if (Ref<UXViewController> old = _pageViewController) {
        setContent(nullptr, nullptr, FLPageViewController::DirectionForward);
        for (const Ref<UXViewController>& child : std::vector<Ref<UXViewController>>(old->childViewControllers())) {
            child->willMoveToParentViewController(nullptr);
            child->removeFromParentViewController();
        }
        old->willMoveToParentViewController(nullptr);
        if (old->isViewLoaded()) old->view()->removeFromSuperview();
        old->removeFromParentViewController();
        if (auto* pages = dynamic_cast<FLPageViewController*>(old.get())) {
            pages->setPageDelegate(nullptr);
            pages->setPageDataSource(nullptr);
        }
    }
    _pageViewController = incoming;
    if (!incoming) return;
    if (auto* pages = dynamic_cast<FLPageViewController*>(incoming.get())) {
        pages->setPageDelegate(this);
        pages->setPageDataSource(this);
    }
    addChildViewController(incoming.get());
    if (isViewLoaded()) {
        incoming->view()->setFrame(view()->bounds());
        incoming->view()->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
        view()->insertSubview_atIndex(incoming->view(), 0);
    }
    incoming->didMoveToParentViewController(this);
}

void FLFlowingBookViewController::updateSpineLocation() {
    if (_navigationController) _navigationController->setSpineLocation(spineLocation());
    if (_navigationController) _navigationController->setAddsGutterOnPageTurn(_layout == LayoutPaged && flHasSpreadPages());
}

// --- What the page-turning controller asks ---------------------------------------------------------------

GFRect FLFlowingBookViewController::pageTurningViewController_adjustFrame_forViewController_isPrimary(
    FLPageTurningViewController* pages, GFRect frame, UXViewController* controller, bool primary) {
    FLFlowingBookPlistConfiguration* c = configuration();
    const bool upsell = dynamic_cast<FLUpsellContentViewController*>(controller) != nullptr;
    GFRect adjusted = frame;
    if (isDirectory(controller) || dynamic_cast<FLCoverContentViewController*>(controller))
        adjusted = c->insetTOCorCoverViewFromContentContainerFrame(frame);
    else if (!upsell)
        adjusted = c->insetContentViewFromContentContainerFrame_isPrimary(frame, primary);
    if (upsell && pages && pages->spineLocation() == FLPageTurningViewController::SpineMid &&
        pages->secondaryContentContainer()) {
        adjusted.size.width = std::min(adjusted.size.width, pages->secondaryContentContainer()->frame().size.width);
        if (primary) adjusted.size.width -= 2 * adjusted.origin.x;
    }
    return adjusted;
}

void FLFlowingBookViewController::pageTurningViewController_pageCurlManager_didFinishCurl_transitionCompleted(
    FLPageTurningViewController*, FLPageCurlManager*, FLPageCurl* curl, bool) {
    // A finger curl let go before it turned: the pages go back to where they were.
    if (curl && curl->state() == FLPageCurlStateCancelled) {
        const bool forward = curl->type() == FLPageCurlTypeAutomaticForward || curl->type() == FLPageCurlTypeManualForward;
        turnPages_animated(forward ? -1 : 1, false);
    }
    restoreStashedHighlights();
    updatePageNumber();
    FLPageCurlManager* curls = _navigationController ? _navigationController->pageCurlManager() : nullptr;
    while (_queuedForwardTaps != 0 && curls && curls->numberOfQueuedCurls() <= kMaxRunningCurls) {
        const int64_t step = _queuedForwardTaps > 0 ? 1 : -1;
        _queuedForwardTaps -= step;
        if (!turnPages_animated(step, true)) _queuedForwardTaps = 0;
    }
}

bool FLFlowingBookViewController::pageTurningViewController_beginManualCurl_inPage_fromPages_backPage(
    FLPageTurningViewController* pages, bool rightSide, Ref<UXView>* page, std::vector<Ref<UXView>>* under, Ref<UXView>* backPage) {
    if (!pages || !pages->pageContainer() || !page || !under) return false;
    // Right to left, a spread turns forward from its left-hand page.
    const bool forward = vx_isRTL() && flHasSpreadPages() ? !rightSide : rightSide;
    Ref<UXView> snapshot = pages->pageContainer()->snapshotViewAfterScreenUpdates(false);
    // The highlights stay with the pages under the finger until the curl ends.
    stashHighlights();
    if (!snapshot || !turnPages_animated(forward ? 1 : -1, false)) {
        restoreStashedHighlights();
        return false;
    }
    snapshot->setFrame(pages->pageContainer()->bounds());
    Ref<UXView> back = newPagesBackView(forward);
    // Going back, a single page curls in from the new pages' image.
    *page = curlingPage(!forward && back && !flHasSpreadPages() ? back.get() : snapshot.get(), !rightSide, false);
    under->push_back(snapshot);
    if (backPage) *backPage = back;
    return true;
}

void FLFlowingBookViewController::pageTurningViewController_turnPages(FLPageTurningViewController*, int64_t direction) {
    if (direction != 0 && direction != 1) return;
    const bool rtl = vx_isRTL();
    const int64_t count = direction == 1 ? (rtl ? 1 : -1) : (rtl ? -1 : 1);
    turnPages_animated(count, true);
}

void FLFlowingBookViewController::pageTurningViewController_tapToTurnPages(FLPageTurningViewController* pages, int64_t side) {
    // With the left tap set to turn forward, both zones turn to the next page.
    if (OBUserDefaults::standardUserDefaults()->boolForKey(kLeftTapTurnToNextKey)) side = layoutDirection() == 1 ? 1 : 0;
    pageTurningViewController_turnPages(pages, side);
}

void FLFlowingBookViewController::pageTurningViewController_turnChapter(FLPageTurningViewController*, int64_t direction) {
    if (direction != 0 && direction != 1) return;
    const bool next = vx_isRTL() ? direction == 1 : direction == 0;
    turnToChapter(next ? 1 : -1);
}

bool FLFlowingBookViewController::pageTurningViewController_pageTurnShouldRequireFailureOf(FLPageTurningViewController*,
                                                                                          UXGestureRecognizer* recognizer) {
    if (!OB_CHECK(recognizer, "-[FLFlowingBookViewController pageTurningViewController:pageTurnShouldRequireFailureOf:]",
                  "invalid nil value for '%s'", "gestureRecognizer"))
        return false;
    static const OBSel highlight = obSel("highlightGestureRecognizer");
    for (auto& [key, content] : contentViewControllers())
        if (obRespondsToSelector(content.get(), highlight) && obSend<OBObject*>(content.get(), highlight) == recognizer)
            return true;
    return false;
}

double FLFlowingBookViewController::bookmarkHotspotDimensionForPageTurningViewController(FLPageTurningViewController*) {
    return configuration()->bookmarkHotspotDimension();
}

// --- What the scrolling controller asks ------------------------------------------------------------------

UXViewController* FLFlowingBookViewController::pageViewController_viewControllerBeforeViewController(UXPageViewController*,
                                                                                                     UXViewController* controller) {
    auto* content = dynamic_cast<FLContentViewController*>(controller);
    if (!content || !content->isContentLoaded()) return nullptr;
    // Sideways in a right-to-left book the document before lies to the right.
    const bool mirrored = _layout == LayoutHorizontalScroll && vx_isRTL();
    Ref<FLContentViewController> neighbour = mirrored ? contentAfterContent(content) : contentBeforeContent(content);
    if (auto* chapter = dynamic_cast<FLEPubContentViewController*>(neighbour.get()); chapter && !mirrored)
        chapter->setShouldScrollToEnd(true);
    return neighbour.get();
}

UXViewController* FLFlowingBookViewController::pageViewController_viewControllerAfterViewController(UXPageViewController*,
                                                                                                    UXViewController* controller) {
    auto* content = dynamic_cast<FLContentViewController*>(controller);
    if (!content || !content->isContentLoaded()) return nullptr;
    const bool mirrored = _layout == LayoutHorizontalScroll && vx_isRTL();
    Ref<FLContentViewController> neighbour = mirrored ? contentBeforeContent(content) : contentAfterContent(content);
    if (auto* chapter = dynamic_cast<FLEPubContentViewController*>(neighbour.get()); chapter && mirrored)
        chapter->setShouldScrollToEnd(true);
    return neighbour.get();
}

void FLFlowingBookViewController::pageViewController_didFinishAnimating_previousViewControllers_transitionCompleted(
    UXPageViewController* pages, bool, const OBArray&, bool completed) {
    // Along the strip the document with the most of the viewport is the one read.
    auto* strip = dynamic_cast<FLScrollingPageViewController*>(pages);
    UXViewController* focused = strip ? strip->focusedViewController() : completed && pages ? pages->currentViewController() : nullptr;
    if (focused) {
        if (auto* shown = dynamic_cast<FLContentViewController*>(focused); shown && shown != firstContent()) {
            if (_primaryContentController) _primaryContentController->setDelegate(nullptr);
            _primaryContentController = Ref(shown);
            _secondaryContentController = nullptr;
            shown->setDelegate(this);
            _preloadContentIfNecessary();
        }
    }
    updatePageNumber();
}

void FLFlowingBookViewController::pageNavigationDidBeginInteracting(OBObject*) {
    if (!configuration()->isScroll() || _interactionPaused) return;
    _interactionPaused = true;
    flSendIfAnswered(paginationController(), "pause");
}

void FLFlowingBookViewController::pageNavigationDidEndInteracting(OBObject*) {
    if (!_interactionPaused) return;
    _interactionPaused = false;
    flSendIfAnswered(paginationController(), "resume");
}

// --- The directory as content ----------------------------------------------------------------------

void FLFlowingBookViewController::impl_setSection_animated(int64_t section, bool animated) {
    if (section == this->section()) return;
    if (section == 1) setResumeLocation(currentLocation().get());
    // Leaving the directory ends picking notes there.
    if (section != 1 && _bookSharingConnectionActive) endEditAnnotations();
    obSendSuper<void>(this, obClassOf<FLBookViewController>(), OB_SEL("setSection:animated:"), section, animated);
    configuration()->setShowingTOC(section == 1);
    updateSpineLocation();
    // The scroll layouts keep their documents under the directory, which stands over them.
    const bool paged = !configuration()->isScroll();
    auto* switcher = dynamic_cast<FLContentViewController*>(section == 1 ? directorySwitcher() : _directorySwitcher.get());
    if (!paged && switcher && (section == 1 || switcher->parentViewController() == this)) {
        transitionDirectoryInScrollLayout(switcher, section == 1, animated);
        return;
    }
    if (section == 1 && switcher) {
        updateConfiguration();
        turnToContent_pageOffset_animated(switcher, 0, animated);
    } else if (section == 0 && (isDirectory(_primaryContentController.get()) || isDirectory(_secondaryContentController.get()))) {
        // Back where the reader was, unless a choice in the directory has already moved it.
        if (Ref<FLLocation> back = resumeLocation(); back && back->ordinal() >= 0) jumpToLocation_animated(back.get(), false);
        else turnToInitialPage(false);
    }
    updateToolbars(animated);
}

// --- The appearance popover's end ----------------------------------------------------------------------

void FLFlowingBookViewController::handleAppearanceViewControllerDismissal() {
    if (!_appearanceContainerViewController) return;
    if (_appearanceViewController) obSend<void>(_appearanceViewController.get(), OB_SEL("setDelegate:"), static_cast<OBObject*>(nullptr));
    _appearanceViewController = _appearanceNavigationController = _appearanceContainerViewController = nullptr;
    flSendIfAnswered(paginationController(), "resume");
}

void FLFlowingBookViewController::dismissAppearancePopover() {
    if (_appearanceContainerViewController && presentedViewController() == _appearanceContainerViewController.get())
        handleAppearanceViewControllerDismissal();
    dismissCurrentPopover();
}

void FLFlowingBookViewController::popoverPresentationControllerDidDismissPopover(UXPopoverPresentationController* popover) {
    if (_appearanceContainerViewController && popover &&
        popover->presentedViewController() == _appearanceContainerViewController.get())
        handleAppearanceViewControllerDismissal();
    FLBookViewController::popoverPresentationControllerDidDismissPopover(popover);
}
