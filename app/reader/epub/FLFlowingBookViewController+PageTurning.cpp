// The flowing-book reader's pages: the page controller of each layout, the
// content pair it shows, and what the page-turning controller asks of the reader.

#include "FLFlowingBookViewController.h"

#include "FLEPubContentViewController.h"

#include "app/reader/shell/content/FLUpsellPage.h"
#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/pageturning/FLPageTurningViewController.h"
#include "app/reader/pageturning/FLScrollingPageViewController.h"
#include "app/reader/shell/base/FLSendIfAnswered.h"
#include "app/reader/shell/content/FLCoverContentViewController.h"
#include "app/reader/shell/content/FLUpsellContentViewController.h"
#include "app/reader/shell/navigation/FLPageCurlManager.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXGestureRecognizer.h"
#include "platform/ui/UXPopoverPresentationController.h"

#include <algorithm>

namespace {
// Negative, so a location carrying it fails the ordinal test in impl_setSection_animated and is
// not taken for a place in the book.
constexpr int64_t kDirectoryOrdinal = -101;
constexpr double kInterPageSpacing = 20;

// Two tests, either of which is enough: the class by name, or the ordinal. The class is looked up
// on the first call and the result kept, so if that lookup gives null the ordinal alone decides
// from then on.
bool isDirectory(UXViewController* controller) {
    static OBClass* switcher = obClassNamed("FLSwitcherContent");
    auto* content = dynamic_cast<FLContentViewController*>(controller);
    return (switcher && obIsKindOfClass(controller, switcher)) || (content && content->ordinal() == kDirectoryOrdinal);
}
}  // namespace

// --- The content shown ---------------------------------------------------------------------------

int64_t FLFlowingBookViewController::visiblePageCountOf(FLContentViewController* content) {
    // The result is at least 1: null, or a content that does not answer the selector, counts as
    // one page, and an answer of 0 is raised to 1.
    static const OBSel sel = obSel("visiblePageCount");
    return content && obRespondsToSelector(content, sel) ? std::max<int64_t>(1, obSend<int64_t>(content, sel)) : 1;
}

// Reading order runs from the left slot in a left-to-right book and from the right one in a
// right-to-left book; the blank page beside a first page counts for neither.
FLContentViewController* FLFlowingBookViewController::firstContent() const {
    // A blank is turned into null first, so the choice falls through to the other slot. In a
    // right-to-left book (layoutDirection() 1) with a blank on the right, the left content is
    // returned. Null comes back when neither slot holds a real page, so callers must check.
    FLContentViewController* left = isBlankContent(_primaryContentController.get()) ? nullptr : _primaryContentController.get();
    FLContentViewController* right = isBlankContent(_secondaryContentController.get()) ? nullptr : _secondaryContentController.get();
    if (layoutDirection() == 1) return right ? right : left;
    return left ? left : right;
}

// The mirror of firstContent(): the slot read last is tried first. With only one real page
// showing, both methods return that same content.
FLContentViewController* FLFlowingBookViewController::lastContent() const {
    FLContentViewController* left = isBlankContent(_primaryContentController.get()) ? nullptr : _primaryContentController.get();
    FLContentViewController* right = isBlankContent(_secondaryContentController.get()) ? nullptr : _secondaryContentController.get();
    if (layoutDirection() == 1) return left ? left : right;
    return right ? right : left;
}

UXViewController* FLFlowingBookViewController::contentContainerViewController() const { return _navigationController.get(); }

// Goes by the controller installed, not by _layout, and is true for both scrolling orientations.
// With no controller installed it is false.
bool FLFlowingBookViewController::isPageControllerScrolling() const {
    return dynamic_cast<FLScrollingPageViewController*>(_pageViewController.get()) != nullptr;
}

// Puts a new pair in the slots: contents that leave are let go, the new ones get the reader as
// delegate, the installed page controller is told, and both are preloaded. Either pointer may be
// null, which empties that slot.
void FLFlowingBookViewController::setContent(FLContentViewController* primary, FLContentViewController* secondary,
                                             int64_t direction) {
    // The slots may hold the last reference to what is passed in. When the two contents swap
    // places, assigning the primary slot drops the old primary before it reaches the secondary
    // slot; these references keep it alive in between.
    Ref<FLContentViewController> keepPrimary(primary), keepSecondary(secondary);
    // Each old content is compared with both new ones, so one that only changes slots keeps its
    // delegate and its preload. The list holds its own references, so the old contents outlive the
    // loop.
    for (const Ref<FLContentViewController>& old : {_primaryContentController, _secondaryContentController}) {
        if (!old || old.get() == primary || old.get() == secondary) continue;
        old->setDelegate(nullptr);
        cancelPreloadForContent(old.get());
    }
    _primaryContentController = keepPrimary;
    _secondaryContentController = keepSecondary;
    for (FLContentViewController* shown : {primary, secondary})
        if (shown) shown->setDelegate(this);
    // A scrolling controller is given the primary alone. It is left untouched when that is already
    // its one page, so a change that began in the strip does not make it show the same page again.
    // A null primary asks nothing of it, which is why setPageViewController detaches the children
    // itself.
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

// Page turns are held off while the directory is up and while a highlight is being made. The check
// covers every content in contentViewControllers(), not just the two in the slots.
bool FLFlowingBookViewController::canTransition() {
    if (section() == 1) return false;
    static const OBSel highlighting = obSel("currentlyHighlighting");
    for (auto& [key, content] : contentViewControllers())
        if (obRespondsToSelector(content.get(), highlighting) && obSend<bool>(content.get(), highlighting)) return false;
    return true;
}

// --- Page view controllers -------------------------------------------------------------------------

Ref<UXViewController> FLFlowingBookViewController::pageViewControllerForLayout(uint64_t layout) {
    // Every layout but the two scrolling ones shares the single page-turning controller. The
    // result is only returned here; setPageViewController installs it.
    if (layout != LayoutVerticalScroll && layout != LayoutHorizontalScroll) return Ref<UXViewController>(_navigationController);
    const int64_t orientation = layout == LayoutVerticalScroll ? UXPageViewControllerNavigationOrientationVertical
                                                               : UXPageViewControllerNavigationOrientationHorizontal;
    // Asking again for the layout already showing gives back the installed controller with its
    // pages. The other orientation gets a new controller, even while a scrolling one is installed.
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

// Takes the old controller out completely before the new one goes in. Null just removes the old
// one, and passing the installed controller does nothing. Both content slots are empty after a
// removal, so the caller has to set content again.
void FLFlowingBookViewController::setPageViewController(UXViewController* controller) {
    if (controller == _pageViewController.get()) return;
    Ref<UXViewController> incoming(controller);
    if (Ref<UXViewController> old = _pageViewController) {
        // This has to run while _pageViewController is still the old controller, because
        // setContent picks its branch by that member.
        setContent(nullptr, nullptr, FLPageViewController::DirectionForward);
        // The children are copied into a separate vector, since removing one changes the list
        // being walked.
        for (const Ref<UXViewController>& child : std::vector<Ref<UXViewController>>(old->childViewControllers())) {
            child->willMoveToParentViewController(nullptr);
            child->removeFromParentViewController();
        }
        // Leaving a parent goes in a fixed order: the child is told, its view comes out, then the
        // link is cut. The isViewLoaded() test avoids loading a view only to remove it.
        old->willMoveToParentViewController(nullptr);
        if (old->isViewLoaded()) old->view()->removeFromSuperview();
        old->removeFromParentViewController();
        // The page-turning controller lives on in _navigationController after it is taken out, so
        // it must stop reporting to the reader. Installing it again sets both links anew.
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
    // The parent link comes before the view goes in and didMoveToParentViewController after it.
    // Index 0 keeps the pages beneath the reader's other subviews, such as its controls.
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
    // The gutter needs both conditions: the paged layout and a spread of two pages.
    if (_navigationController) _navigationController->setAddsGutterOnPageTurn(_layout == LayoutPaged && flHasSpreadPages());
}

// --- What the page-turning controller asks ---------------------------------------------------------------

GFRect FLFlowingBookViewController::pageTurningViewController_adjustFrame_forViewController_isPrimary(
    FLPageTurningViewController* pages, GFRect frame, UXViewController* controller, bool primary) {
    // The directory and the cover take the contents insets, ordinary pages the page insets for
    // their slot, and an upsell page keeps the container's frame as it came.
    FLFlowingBookPlistConfiguration* c = configuration();
    const bool upsell = FLIsUpsellPage(controller);
    GFRect adjusted = frame;
    if (isDirectory(controller) || dynamic_cast<FLCoverContentViewController*>(controller))
        adjusted = c->insetTOCorCoverViewFromContentContainerFrame(frame);
    else if (!upsell)
        adjusted = c->insetContentViewFromContentContainerFrame_isPrimary(frame, primary);
    // In a spread an upsell page must fit one half. Given x 20 and width 1000 beside a secondary
    // container 512 wide, the width becomes 512, and in the primary slot 512 - 2 * 20 = 472,
    // leaving the left margin on both sides.
    if (upsell && pages && pages->spineLocation() == FLPageTurningViewController::SpineMid &&
        pages->secondaryContentContainer()) {
        adjusted.size.width = std::min(adjusted.size.width, pages->secondaryContentContainer()->frame().size.width);
        if (primary) adjusted.size.width -= 2 * adjusted.origin.x;
    }
    return adjusted;
}

bool FLFlowingBookViewController::pageTurningViewController_pageTurnShouldRequireFailureOf(FLPageTurningViewController*,
                                                                                          UXGestureRecognizer* recognizer) {
    if (!OB_CHECK(recognizer, "-[FLFlowingBookViewController pageTurningViewController:pageTurnShouldRequireFailureOf:]",
                  "invalid nil value for '%s'", "gestureRecognizer"))
        return false;
    // True makes the page turn wait until this recognizer has failed, so a highlighting gesture is
    // not taken for a turn. The match is by identity, against every content held and not only
    // those showing.
    static const OBSel highlight = obSel("highlightGestureRecognizer");
    for (auto& [key, content] : contentViewControllers())
        if (obRespondsToSelector(content.get(), highlight) && obSend<OBObject*>(content.get(), highlight) == recognizer)
            return true;
    return false;
}

double FLFlowingBookViewController::bookmarkHotspotDimensionForPageTurningViewController(FLPageTurningViewController*) {
    return configuration()->bookmarkHotspotDimension();
}

// --- The directory as content ----------------------------------------------------------------------

void FLFlowingBookViewController::impl_setSection_animated(int64_t section, bool animated) {
    // Moves between the book (0) and the directory (1). Asking for the current section returns at
    // once, so the resume location is not overwritten by a second request for the directory.
    if (section == this->section()) return;
    // Saved before the base class changes section, while the book's own contents still fill the
    // slots.
    if (section == 1) setResumeLocation(currentLocation().get());
    // Leaving the directory ends picking notes there.
    if (section != 1 && _bookSharingConnectionActive) endEditAnnotations();
    obSendSuper<void>(this, obClassOf<FLBookViewController>(), OB_SEL("setSection:animated:"), section, animated);
    configuration()->setShowingTOC(section == 1);
    updateSpineLocation();
    // The scroll layouts keep their documents under the directory, which stands over them.
    const bool paged = !configuration()->isScroll();
    // Entering asks directorySwitcher(), while leaving looks only at the member, which may be
    // null. On the way out of a scroll layout, the parent test below tells whether the directory
    // stands directly in the reader and has to be taken away.
    auto* switcher = dynamic_cast<FLContentViewController*>(section == 1 ? directorySwitcher() : _directorySwitcher.get());
    if (!paged && switcher && (section == 1 || switcher->parentViewController() == this)) {
        transitionDirectoryInScrollLayout(switcher, section == 1, animated);
        return;
    }
    // Here the directory fills a content slot like any page. On the way back a resume location
    // with a negative ordinal is refused, and the reader goes to the initial page instead.
    if (section == 1 && switcher) {
        updateConfiguration();
        _turnToContent_location_pageOffset_waitForContentLoad_animated(switcher, nullptr, 0, false, animated);
    } else if (section == 0 && (isDirectory(_primaryContentController.get()) || isDirectory(_secondaryContentController.get()))) {
        // Back where the reader was, unless a choice in the directory has already moved it.
        if (Ref<FLLocation> back = resumeLocation(); back && back->ordinal() >= 0) jumpToLocation_animated(back.get(), false);
        else turnToInitialPage(false);
    }
    updateToolbars(animated);
}

// --- The appearance popover's end ----------------------------------------------------------------------

void FLFlowingBookViewController::handleAppearanceViewControllerDismissal() {
    // The container doubles as the sign that the menu is up. It is cleared below, so a second call
    // returns here and pagination is resumed once for each menu.
    if (!_appearanceContainerViewController) return;
    if (_appearanceViewController) obSend<void>(_appearanceViewController.get(), OB_SEL("setDelegate:"), static_cast<OBObject*>(nullptr));
    _appearanceViewController = _appearanceNavigationController = _appearanceContainerViewController = nullptr;
    flSendIfAnswered(paginationController(), "resume");
}

void FLFlowingBookViewController::dismissAppearancePopover() {
    // The menu's end is handled before the popover is dismissed. If the popover's own callback
    // follows, it finds the container null and does not resume pagination again.
    if (_appearanceContainerViewController && presentedViewController() == _appearanceContainerViewController.get())
        handleAppearanceViewControllerDismissal();
    dismissCurrentPopover();
}

void FLFlowingBookViewController::popoverPresentationControllerDidDismissPopover(UXPopoverPresentationController* popover) {
    // Only the appearance menu's popover ends the hold on pagination; the base class is told of
    // every popover.
    if (_appearanceContainerViewController && popover &&
        popover->presentedViewController() == _appearanceContainerViewController.get())
        handleAppearanceViewControllerDismissal();
    FLBookViewController::popoverPresentationControllerDidDismissPopover(popover);
}
