// The flowing-book reader's side of the content shown: what follows a change of
// the pages on screen or of a chapter's layout, and the search hit carried into
// the documents shown.

#include "FLFlowingBookViewController.h"

#include "FLEPubContentViewController.h"

#include "app/mediacore/controllers/VXFadeInTransition.h"
#include "app/mediacore/controllers/VXViewControllerTransition.h"
#include "app/mediacore/views/VXToolbar.h"
#include "app/reader/bookmodel/FLLocation.h"
#include "app/reader/bookweb/FLStyleManager.h"
#include "app/reader/shell/base/FLSendIfAnswered.h"
#include "app/reader/shell/controls/FLScrubberControl.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXTraitCollection.h"

#include <algorithm>

namespace {
// A search result's place and document, through its own accessors.
Ref<FLLocation> resultLocation(OBObject* result) {
    // A result that does not answer "location", or answers with something other than an object,
    // yields null, and the caller then ignores the hit.
    const OBValue location = flSendIfAnswered(result, "location");
    return location.isObject() ? obCast<FLLocation>(location.object()) : nullptr;
}
}  // namespace

// Brings everything that depends on the pages shown up to date. The search hit is applied again at
// the end because the documents now shown may not have been marked when the result was first set.
void FLFlowingBookViewController::didChangeContent() {
    flSendIfAnswered(this, "_updateControlsHiddenState");
    if (section() == 1) setControlsVisible_animated(true, false);
    updatePageNumber();
    _preloadContentIfNecessary();
    refreshAdornments();
    highlightSearchResult(searchResult());
}

// Runs for each document that finishes layout, shown or not. The steps up to the adornments apply
// to both paged and scroll layouts; the rest, marking the hit and placing an earlier document at
// its end, is for scroll layouts only.
void FLFlowingBookViewController::contentViewControllerDidFinishLayout(FLContentViewController* controller) {
    if (!controller) return;
    const std::vector<FLContentViewController*> shown = visibleContentControllers();
    const bool visible = std::find(shown.begin(), shown.end(), controller) != shown.end();
    // The place kept over a style or layout change comes back once its document is laid out anew.
    if (_styleChangeSavedLocation && _styleChangeSavedLocation->ordinal() == controller->ordinal()) {
        // The field is emptied before the jump, so a layout that finishes because of the jump
        // finds nothing to restore. It is emptied even when the next test fails: if the reader has
        // moved to another place meanwhile, the saved one is dropped.
        Ref<FLLocation> saved = std::exchange(_styleChangeSavedLocation, nullptr);
        if (location() && saved->isEqual(location()) && section() == 0 && visible) jumpToLocation_animated(saved.get(), false);
    }
    // In paged layouts the number waits until no content load is pending, so that it is computed
    // once for all the pages on screen. A scroll layout updates it after every visible document.
    if (visible && (configuration()->isScroll() || pendingContentLoads().empty())) updatePageNumber();
    refreshAdornmentsForContent(controller);
    if (!configuration()->isScroll()) return;
    highlightSearchResult(searchResult());
    auto* chapter = dynamic_cast<FLEPubContentViewController*>(controller);
    if (!chapter || !visible || shown.empty()) return;
    // A document laid out before the one read shows its end, so the strip does not jump.
    const bool mirrored = _layout == LayoutHorizontalScroll && vx_isRTL();
    const bool several = shown.size() >= 2;
    // With documents 4 and 5 shown left to right, 4 is the front one and is scrolled to its end,
    // while 5 keeps its position. In the mirrored strip the back one counts as before. When only
    // one document is shown it is compared with itself, so it is not scrolled.
    const bool before = mirrored ? (several && shown.back() == controller) || controller->ordinal() > shown.front()->ordinal()
                                 : (several && shown.front() == controller) || controller->ordinal() < shown.front()->ordinal();
    if (before) chapter->scrollToEnd();
}

// --- The directory in the scroll layouts --------------------------------------------------------------

void FLFlowingBookViewController::transitionDirectoryInScrollLayout(UXViewController* switcher, bool shown, bool animated) {
    // Swaps the page view and the directory in either direction: shown selects which one is faded
    // in, and the transition is reversed on the way back to the pages.
    if (!switcher || !_pageViewController) return;
    Ref<VXFadeInTransition> fade = VXFadeInTransition::make();
    fade->setAnimated(animated);
    UXViewController* from = shown ? _pageViewController.get() : switcher;
    UXViewController* to = shown ? switcher : _pageViewController.get();
    if (!shown) {
        // The jump comes before the fade, so the pages being uncovered already stand at the resume
        // location. A missing location or a negative ordinal leaves them as they are.
        if (Ref<FLLocation> back = resumeLocation(); back && back->ordinal() >= 0) jumpToLocation_animated(back.get(), false);
        if (!UXView::areAnimationsEnabled() && traitCollection()->forceTouchCapability() == UXForceTouchCapabilityAvailable)
            fade->setDuration(0.01);
    }
    // Only a controller on screen fades out; one already gone leaves nothing to swap.
    if (from->parentViewController() == this && from->isViewLoaded() && from->view()->isDescendantOfView(view()))
        transitionFromViewController_toViewController_transition_reverse(from, to, fade.get(), !shown);
    // Controls are made visible either way, but animated only when the directory is opening with
    // animation.
    setControlsVisible_animated(true, shown && animated);
    // Both alphas are read before updateToolbars and written back after it, so a toolbar refresh
    // during the swap does not alter how strongly the title and the page number show. The value 1
    // for a missing label is not used later.
    const double titleAlpha = _titleLabel ? _titleLabel->alpha() : 1, numberAlpha = _pageCountLabel ? _pageCountLabel->alpha() : 1;
    updateToolbars(animated);
    if (_titleLabel) _titleLabel->setAlpha(titleAlpha);
    if (_pageCountLabel) _pageCountLabel->setAlpha(numberAlpha);
}

// Returns true only when it has set the frame itself: in a scroll layout, for a swap whose
// incoming controller is the directory or the page view. The moving view then takes the frame that
// controller's view already has.
bool FLFlowingBookViewController::setFrameOnTransitioningView_forTransition(UXView* moving, VXTransition* transition) {
    if (!configuration()->isScroll() || !moving) return false;
    auto* swap = dynamic_cast<VXViewControllerTransition*>(transition);
    UXViewController* controller = swap ? swap->toViewController() : nullptr;
    if (!controller || (controller != _directorySwitcher.get() && controller != _pageViewController.get())) return false;
    moving->setFrame(controller->view()->frame());
    return true;
}

bool FLFlowingBookViewController::setFrameOnViewController_forTransition(UXViewController* controller, VXTransition*) {
    if (!configuration()->isScroll() || !controller) return false;
    // The page view counts as handled without a change, so its current frame stays. The directory
    // is the only controller given a new frame here, and that needs the top right toolbar to
    // measure from.
    if (controller == _pageViewController.get()) return true;
    if (controller != _directorySwitcher.get() || !_topRightToolbar) return false;
    // Between the top bar and the bottom of the screen.
    const GFRect bounds = view()->bounds();
    const GFRect bar = _topRightToolbar->frame();
    const GFFloat top = bar.origin.y + bar.size.height + GFFloat(statusBarHeight());
    // With bounds 480 high, a bar at y 0 that is 44 high and a status bar of 20, top is 64 and the
    // height is 480 - (64 + 44) = 372. The bar's height is thus also left free at the bottom.
    controller->view()->setFrame(GFRect{{bounds.origin.x, top}, {bounds.size.width, bounds.size.height - (top + bar.size.height)}});
    return true;
}

void FLFlowingBookViewController::transitionDidFinish(bool finished) {
    // The chrome's hide after opening starts there.
    FLBookViewController::transitionDidFinish(finished);
    // The style manager is the main thread's: the check comes after the transition, not beside it.
    obDispatchAsync(obDispatchGetMainQueue(), [] { FLStyleManager::sharedInstance()->verifySelectedFont(); });
}

// --- Search --------------------------------------------------------------------------------------------

void FLFlowingBookViewController::highlightSearchResult_forceVisible(OBObject* result, bool forceVisible) {
    // A null result or one without a place leaves the marks and the reader's location untouched,
    // so a call with no current search is harmless.
    Ref<FLLocation> place = resultLocation(result);
    if (!result || !place) return;
    const OBValue ordinal = flSendIfAnswered(result, "ordinal");
    // The ordinal the result gives itself takes precedence over the one in its place. The place's
    // ordinal is used only if the result answers with no number.
    const int64_t document = ordinal.isNumber() ? ordinal.longLongValue() : place->ordinal();
    for (FLContentViewController* content : visibleContentControllers()) {
        if (content->ordinal() != document) continue;
        content->highlightSearchLocation(place.get());
        if (forceVisible && configuration()->isScroll()) content->ensureLocationVisible_adjustForScrollMode(place.get(), true);
        // The location is set inside the loop, so a hit in a document that is not on screen
        // neither marks anything nor moves the reader's place.
        setLocation(place.get());
    }
}

// True only in a scroll layout with two or more documents on screen at once; in paged layouts it
// is false however many are shown.
bool FLFlowingBookViewController::shouldForceJumpOnSearch() {
    return configuration()->isScroll() && visibleContentControllers().size() > 1;
}

// Hiding is decided again on each progress step, because whether the page-jumping controls should
// be hidden can change while pages are being counted.
void FLFlowingBookViewController::impl_updatePaginationProgress(double progress) {
    if (!_scrubber) return;
    _scrubber->setProgress(progress);
    _scrubber->setHidden(shouldHidePageJumpingControls());
}

void FLFlowingBookViewController::registerSections(OBRegistry& r) {
    using C = FLFlowingBookViewController;
    // The string names are what other objects send, so they must stay in step with the callers.
    // "highlightSearchResult:" runs the impl_ method, and both "shouldForceJumpOnSearch" and
    // "forcesSearchJump" run the same method.
    r.extend<C>()
        .exposed("_didChangeContent", &C::didChangeContent)
        .exposed("setFrameOnTransitioningView:forTransition:", &C::setFrameOnTransitioningView_forTransition)
        .exposed("setFrameOnViewController:forTransition:", &C::setFrameOnViewController_forTransition)
        .exposed("transitionDidFinish:", &C::transitionDidFinish)
        .dispatched("highlightSearchResult:", &C::impl_highlightSearchResult)
        .exposed("highlightSearchResult:forceVisible:", &C::highlightSearchResult_forceVisible)
        .exposed("shouldForceJumpOnSearch", &C::shouldForceJumpOnSearch)
        .dispatched("forcesSearchJump", &C::shouldForceJumpOnSearch)
        .dispatched("updatePaginationProgress:", &C::impl_updatePaginationProgress);
}
