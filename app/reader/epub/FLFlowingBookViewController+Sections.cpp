// The flowing-book reader's side of the content shown: what follows a change of
// the pages on screen or of a chapter's layout, and the search hit carried into
// the documents shown.

#include "FLFlowingBookViewController.h"

#include "FLEPubContentViewController.h"

#include "app/reader/bookmodel/FLLocation.h"
#include "app/reader/shell/base/FLSendIfAnswered.h"
#include "app/reader/shell/controls/FLScrubberControl.h"
#include "platform/core/OBRuntime.h"

#include <algorithm>

namespace {
// A search result's place and document, through its own accessors.
Ref<FLLocation> resultLocation(OBObject* result) {
    const OBValue location = flSendIfAnswered(result, "location");
    return location.isObject() ? obCast<FLLocation>(location.object()) : nullptr;
}
}  // namespace

void FLFlowingBookViewController::didChangeContent() {
    flSendIfAnswered(this, "_updateControlsHiddenState");
    if (section() == 1) setControlsVisible_animated(true, false);
    updatePageNumber();
    _preloadContentIfNecessary();
    refreshAdornments();
    highlightSearchResult(searchResult());
}

void FLFlowingBookViewController::contentViewControllerDidFinishLayout(FLContentViewController* controller) {
    if (!controller) return;
    const std::vector<FLContentViewController*> shown = visibleContentControllers();
    const bool visible = std::find(shown.begin(), shown.end(), controller) != shown.end();
    // The place kept over a style or layout change comes back once its document is laid out anew.
    if (_styleChangeSavedLocation && _styleChangeSavedLocation->ordinal() == controller->ordinal()) {
        Ref<FLLocation> saved = std::exchange(_styleChangeSavedLocation, nullptr);
        if (location() && saved->isEqual(location()) && section() == 0 && visible) jumpToLocation_animated(saved.get(), false);
    }
    if (visible && (configuration()->isScroll() || pendingContentLoads().empty())) updatePageNumber();
    refreshAdornmentsForContent(controller);
    if (!configuration()->isScroll()) return;
    highlightSearchResult(searchResult());
    auto* chapter = dynamic_cast<FLEPubContentViewController*>(controller);
    if (!chapter || !visible || shown.empty()) return;
    // A document laid out before the one read shows its end, so the strip does not jump.
    const bool mirrored = _layout == LayoutHorizontalScroll && vx_isRTL();
    const bool several = shown.size() >= 2;
    const bool before = mirrored ? (several && shown.back() == controller) || controller->ordinal() > shown.front()->ordinal()
                                 : (several && shown.front() == controller) || controller->ordinal() < shown.front()->ordinal();
    if (before) chapter->scrollToEnd();
}

// --- Search --------------------------------------------------------------------------------------------

void FLFlowingBookViewController::highlightSearchResult_forceVisible(OBObject* result, bool forceVisible) {
    Ref<FLLocation> place = resultLocation(result);
    if (!result || !place) return;
    const OBValue ordinal = flSendIfAnswered(result, "ordinal");
    const int64_t document = ordinal.isNumber() ? ordinal.longLongValue() : place->ordinal();
    for (FLContentViewController* content : visibleContentControllers()) {
        if (content->ordinal() != document) continue;
        content->highlightSearchLocation(place.get());
        if (forceVisible && configuration()->isScroll()) content->ensureLocationVisible_adjustForScrollMode(place.get(), true);
        setLocation(place.get());
    }
}

bool FLFlowingBookViewController::shouldForceJumpOnSearch() {
    return configuration()->isScroll() && visibleContentControllers().size() > 1;
}

void FLFlowingBookViewController::impl_updatePaginationProgress(double progress) {
    if (!_scrubber) return;
    _scrubber->setProgress(progress);
    _scrubber->setHidden(shouldHidePageJumpingControls());
}

void FLFlowingBookViewController::registerSections(OBRegistry& r) {
    using C = FLFlowingBookViewController;
    r.extend<C>()
        .exposed("_didChangeContent", &C::didChangeContent)
        .dispatched("highlightSearchResult:", &C::impl_highlightSearchResult)
        .exposed("highlightSearchResult:forceVisible:", &C::highlightSearchResult_forceVisible)
        .exposed("shouldForceJumpOnSearch", &C::shouldForceJumpOnSearch)
        .dispatched("forcesSearchJump", &C::shouldForceJumpOnSearch)
        .dispatched("updatePaginationProgress:", &C::impl_updatePaginationProgress);
}
