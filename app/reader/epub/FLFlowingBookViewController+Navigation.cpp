// The flowing-book reader's moves through the book: jumps to a location, chapter turns (plain, through
// the history, and the gestures' smart ones), turns by page number and by one page, and the one turn
// they all end in, which pairs a spread and either shows it at once, curls to it or waits for its content.

#include "FLFlowingBookViewController.h"

#include "FLEPubContentViewController.h"

#include "app/reader/shell/content/FLUpsellPage.h"
#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/FLAnchorLocation.h"
#include "app/reader/bookmodel/FLEpubCFILocation.h"
#include "app/reader/bookmodel/FLEpubLocation.h"
#include "app/reader/bookmodel/FLHistoryEntity.h"
#include "app/reader/bookmodel/FLNavigationHistory.h"
#include "app/reader/bookmodel/FLPageLocation.h"
#include "app/reader/pageturning/FLPageTurningViewController.h"
#include "app/reader/pageturning/FLScrollingPageViewController.h"
#include "app/reader/shell/base/FLSendIfAnswered.h"
#include "app/reader/shell/content/FLUpsellContentViewController.h"
#include "app/reader/shell/navigation/FLPageCurlManager.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBThread.h"

#include <algorithm>

namespace {
constexpr int64_t kNotFound = FLFlowingBookViewController::NotFound;
// Curls at once before further turns wait for them.
constexpr int64_t kMaxRunningCurls = 3;

// These three kinds name a place in the text, not a page number, so the jump needs the loaded
// document to find their page. FLPageLocation is left out because it carries its own offset.
bool isRangeLocation(FLLocation* location) {
    return dynamic_cast<FLEpubLocation*>(location) || dynamic_cast<FLAnchorLocation*>(location) ||
           dynamic_cast<FLEpubCFILocation*>(location);
}

// An unknown offset is left out of the record instead of being stored, so whoever reads the record
// must treat a missing "offset" key as "page not known yet".
OBValue slotRecord(const FLFlowingBookViewController::Slot& slot) {
    OBDictionary record{{"content", OBValue(Ref<OBObject>(slot.content))}};
    if (slot.offset != kNotFound) record.set("offset", OBValue(slot.offset));
    return OBValue(std::move(record));
}

// True only when the slot is already on screen: same document, same page, and its view inside the
// given container. With no current controller both numbers fall back to -1. isViewLoaded() is
// tested before view(), so the comparison asks no unloaded controller for its view.
bool sameSlot(const FLFlowingBookViewController::Slot& next, FLContentViewController* current, UXView* container) {
    const int64_t ordinal = current ? current->ordinal() : -1, offset = current ? current->pageOffset() : -1;
    return next.content && next.content->ordinal() == ordinal && next.offset == offset && next.content->isViewLoaded() &&
           container && next.content->view()->isDescendantOfView(container);
}
}  // namespace

// NotFound means "leave the document where it stands", so it is tested before the clamp; other
// negative offsets become page 0, for example -1 gives 0.
void FLFlowingBookViewController::placeContentAt(FLContentViewController* content, int64_t offset) {
    if (!content || offset == NotFound) return;
    offset = std::max<int64_t>(0, offset);
    if (auto* chapter = dynamic_cast<FLEPubContentViewController*>(content); chapter && chapter->isContentLoaded())
        chapter->setPageOffset(offset);
    else
        content->setPageOffset(offset);
}

// --- Jumps -------------------------------------------------------------------------------------------

void FLFlowingBookViewController::impl_jumpToLocation_animated(FLLocation* location, bool animated) {
    // Three cases follow. A page location goes straight to the turn, which takes the offset from
    // it. A location that names just a document opens at offset 0 without waiting for its content.
    // A range location needs the document laid out before its page is known, so it has a path of
    // its own.
    if (!location) return;
    // Without a window there is nothing to animate in, so the jump takes the immediate path.
    animated = animated && view() && view()->window();
    Ref<FLContentViewController> content = contentViewControllerForLocation(location);
    if (dynamic_cast<FLPageLocation*>(location))
        return _turnToContent_location_pageOffset_waitForContentLoad_animated(content.get(), location, NotFound, true, animated);
    if (!isRangeLocation(location))
        return _turnToContent_location_pageOffset_waitForContentLoad_animated(content.get(), nullptr, 0, false, animated);
    // The two branches above leave a null document to the turn, which ignores it; from here on the
    // content is used directly.
    if (!content) return;
    content->loadViewIfNeeded();
    if (!content->isContentLoaded() && animated) {
        // Shown once the document is ready, where the location lies.
        _addPendingContentLoad(OBValue(OBDictionary{{"primary", OBValue(OBDictionary{{"content", OBValue(Ref<OBObject>(content))}})}}));
        // The record above has no offset, so the location is handed to the document itself, which
        // has to be done before its load is pushed ahead.
        content->ensureLocationVisible_adjustForScrollMode(location, false);
        preloadContentController_highPriority(content.get(), true);
        return;
    }
    _turnToContent_location_pageOffset_waitForContentLoad_animated(content.get(), location, NotFound, true, animated);
    // A second pass once the first has laid the page out, so the range's page is the one shown.
    if (!animated) _turnToContent_location_pageOffset_waitForContentLoad_animated(content.get(), location, NotFound, true, false);
}

// With section 0 current this is an ordinary recorded jump. From another section, the present
// place is recorded by hand and the section change is what leads to the upsell page, through the
// resume location.
void FLFlowingBookViewController::turnToUpsellPage(bool animated) {
    Ref<FLLocation> upsell = FLLocation::makeWithOrdinal(upsellOrdinal());
    if (section() == 0) return recordedJumpToLocation_animated(upsell.get(), animated);
    if (Ref<FLLocation> here = savableLocation()) recordJumpLocation(here.get());
    // Set just for the length of the section change and cleared right after it, so a later change
    // of section does not find the upsell page as its resume point.
    setResumeLocation(upsell.get());
    setSection_animated(0, animated);
    setResumeLocation(nullptr);
}

// The entry is added even when its page can't be determined; page and title are extras, filled in
// only if a controller for that document exists and knows the location's range.
void FLFlowingBookViewController::impl_recordJumpLocation(FLLocation* location) {
    DXBookInfo* b = book();
    FLNavigationHistory* history = navigationHistory();
    if (!location || !b || !history || !b->wantsJumpBackHistory()) return;
    Ref<FLHistoryEntity> entry = FLHistoryEntity::makeWithLocation(Ref(location));
    const OBValue key = flSendIfAnswered(paginationController(), "currentLookupKey");
    const std::string lookupKey = key.isString() ? key.stringValue() : std::string();
    int64_t offset = NotFound;
    // Uses a controller found for the ordinal and goes without one otherwise; recording a jump
    // does not itself load the document.
    if (FLContentViewController* cached = _existingContentForOrdinal(location->ordinal())) {
        const OBRange pages = cached->pageRangeForLocation(location);
        offset = pages.location == OBNotFound ? NotFound : int64_t(pages.location);
        if (offset != NotFound) {
            const OBArray titles = cached->pageTitlesForPageOffset(offset);
            // The offset counts within the document, while the entry stores the number within the
            // book. That number can still be NotFound, and then neither page nor title is written.
            const int64_t page = pageNumberForOrdinal_pageOffset(location->ordinal(), offset);
            if (page != NotFound) {
                entry->setPage_forLookupKey(page, lookupKey);
                if (!titles.empty() && titles.front().isString()) entry->setPageTitle(titles.front().stringValue());
            }
        }
    }
    // The upsell page gets the last number of the book when no page range was found for it: with a
    // page count of 240 it is recorded as page 240. turnToPageNumber_animated maps that number
    // back in the same way.
    if (offset == NotFound && location->ordinal() == upsellOrdinal() && pageCount() != NotFound)
        entry->setPage_forLookupKey(pageCount(), lookupKey);
    history->add(entry);
}

// --- Chapter turns ------------------------------------------------------------------------------------

void FLFlowingBookViewController::turnToBeginningOfChapter() {
    // Offset 0 with no location and no wait: the plain chapter turns start at once and add nothing
    // to the history.
    _turnToContent_location_pageOffset_waitForContentLoad_animated(firstContent(), nullptr, 0, false, true);
}

void FLFlowingBookViewController::turnToNextChapter() {
    FLContentViewController* first = firstContent();
    if (!first) return;
    // At the end of the book there is no next document, and the turn returns on the null it is
    // given.
    Ref<FLContentViewController> next = contentAfterContent(first);
    _turnToContent_location_pageOffset_waitForContentLoad_animated(next.get(), nullptr, 0, false, true);
}

void FLFlowingBookViewController::turnToPreviousChapter() {
    FLContentViewController* first = firstContent();
    if (!first) return;
    Ref<FLContentViewController> before = contentBeforeContent(first);
    _turnToContent_location_pageOffset_waitForContentLoad_animated(before.get(), nullptr, 0, false, true);
}

// Delta is only looked at for its sign: 0 is the current chapter's start, positive the next
// document, negative the one before. Steps count from the last document on screen, so if a spread
// ends in chapter 4, a step forward goes to chapter 5. At either end of the book nothing is
// recorded.
void FLFlowingBookViewController::recordedTurnToChapterFrom(int64_t delta) {
    FLContentViewController* last = lastContent();
    if (!last) return;
    // The neighbour in reading order: a document outside it would open as a preview.
    Ref<FLContentViewController> target = delta == 0 ? Ref(last) : delta > 0 ? contentAfterContent(last) : contentBeforeContent(last);
    if (!target) return;
    // The target goes as a page location with offset 0, not as a bare ordinal, so the jump takes
    // the branch that waits for the content to load.
    recordedJumpToLocation_animated(FLPageLocation::makeWithOrdinal_andOffset(target->ordinal(), 0).get(), true);
}

void FLFlowingBookViewController::recordedTurnToBeginningOfChapter() { recordedTurnToChapterFrom(0); }
void FLFlowingBookViewController::recordedTurnToNextChapter() { recordedTurnToChapterFrom(1); }
void FLFlowingBookViewController::recordedTurnToPreviousChapter() { recordedTurnToChapterFrom(-1); }

// False in just one case: there is a history, its cursor is not 0 and it stands at the top of the
// stack. The smart turns then make the plain turn and add no further entry.
bool FLFlowingBookViewController::_shouldRecordChapterTurn() {
    FLNavigationHistory* history = navigationHistory();
    return !history || history->cursor() == 0 || !history->isAtTopOfStack();
}

// _turnChapterBehavior remembers the last smart turn: 0 none, 1 a recorded turn forward, 2 a
// recorded turn back. Going forward right after a 2 undoes that turn through the history, which
// brings the reader to the exact page left, where a chapter turn would give the chapter's start.
void FLFlowingBookViewController::smartTurnToNextChapter() {
    const int64_t behavior = _turnChapterBehavior;
    if (behavior == 2) return jumpBackAnimated(true);
    if (!_shouldRecordChapterTurn()) return turnToNextChapter();
    recordedTurnToNextChapter();
    // Written after the turn because _turnToContent resets the field to 0 in paged layouts; set
    // earlier, the mark would be lost. The local copy of the old value is there for the same
    // reason.
    if (behavior == 0) _turnChapterBehavior = 1;
}

void FLFlowingBookViewController::smartTurnToPreviousChapter() {
    const int64_t behavior = _turnChapterBehavior;
    if (behavior == 1) return jumpBackAnimated(true);
    FLContentViewController* first = firstContent();
    // From inside a chapter the first step back goes to its beginning, and only from there to the
    // chapter before: at offset 7 the target is offset 0 of the same chapter, at offset 0 it is
    // the previous one.
    const bool toBeginning = first && first->effectivePageOffset() != 0;
    if (!_shouldRecordChapterTurn()) return toBeginning ? turnToBeginningOfChapter() : turnToPreviousChapter();
    if (toBeginning) recordedTurnToBeginningOfChapter();
    else recordedTurnToPreviousChapter();
    // The counterpart of the forward mark: the next smart turn forward sees 2 and jumps back to
    // where the reader came from.
    if (behavior == 0) _turnChapterBehavior = 2;
}

// --- Turns by page -----------------------------------------------------------------------------------

void FLFlowingBookViewController::turnToPageNumber_animated(int64_t pageNumber, bool animated) {
    if (!OB_CHECK(OBThread::isMainThread(), "-[FLFlowingBookViewController turnToPageNumber:animated:]",
                  "Invalid parameter not satisfying: %s", "[NSThread isMainThread]"))
        return;
    // The scrubber, the history and records may name a page the book no longer has.
    const int64_t count = pageCount();
    // Page numbers start at 1, so both 0 and count + 1 are refused, and so is every number while
    // the book is still uncounted.
    if (pageNumber < 1 || count == NotFound || pageNumber > count) return;
    Ref<FLLocation> target = pageLocationForPageNumber(pageNumber);
    // The last number may belong to the upsell page, which has no page location of its own; it is
    // reached by ordinal at offset 0.
    if (!target && pageNumber == count && upsellOrdinal() != NotFound)
        target = FLPageLocation::makeWithOrdinal_andOffset(upsellOrdinal(), 0);
    // A page already on screen, such as the second of a spread, causes no jump and so no history
    // entry.
    if (target && !isLocationVisible(target.get())) recordedJumpToLocation_animated(target.get(), animated);
}

// Returns true when a turn was started or queued, false when there is no page to go to. Selection,
// highlights, media and search result are cleared first, so they go even if the turn then fails.
bool FLFlowingBookViewController::turnPages_animated(int64_t count, bool animated) {
    clearSelection();
    clearCurrentHighlighting();
    stopPlayingMedia(nullptr);
    clearSearchResult();
    if (!OB_CHECK(count == 1 || count == -1, "-[FLFlowingBookViewController turnPages:animated:]", "turn count incorrect"))
        return false;
    // Forward counts from the last document on screen, back from the first, so a spread made of
    // two documents is left on the proper side.
    FLContentViewController* from = count > 0 ? lastContent() : firstContent();
    // Several pages shown by one document move by all of them forward; back, one more page.
    const bool wholeSpread = numberOfVisiblePages() >= 2 && !_secondaryContentController;
    // With two pages visible in one document at offset 4, forward adds 2 and lands on 6. With a
    // secondary controller the count starts at the second page, 5, so a step of 1 gives the same
    // 6.
    const int64_t step = count > 0 ? (wholeSpread ? numberOfVisiblePages() : 1) : -1;
    auto move = [&](int64_t* ordinal, int64_t* offset) {
        if (!calculateOffset_fromOrdinal_andPageOffset(step, ordinal, offset)) return false;
        // Going back with two pages visible takes a second single step: from offset 4 to 3, then
        // to 2, so the spread shown is 2 and 3. The second step works on copies, so at the start
        // of the book the result of the first one stands.
        if (count < 0 && numberOfVisiblePages() >= 2) {
            int64_t o = *ordinal, p = *offset;
            if (calculateOffset_fromOrdinal_andPageOffset(-1, &o, &p)) *ordinal = o, *offset = p;
        }
        return true;
    };
    FLPageCurlManager* curls = _navigationController ? _navigationController->pageCurlManager() : nullptr;
    // Up to three queued curls a new turn still starts at once; from four on, taps are only
    // counted in _queuedForwardTaps, positive for forward and negative for back.
    if (animated && curls && curls->numberOfQueuedCurls() > kMaxRunningCurls) {
        // Queued only while pages are left that way beyond those already queued.
        if (!from || (_queuedForwardTaps != 0 && (_queuedForwardTaps > 0) != (count > 0))) return false;
        int64_t ordinal = from->ordinal(), offset = from->pageOffset();
        // Runs once more than the taps queued: with 2 waiting it makes 3 moves, the third standing
        // for this tap. If any of them fails, the book has no page left for it.
        for (int64_t i = 0; i <= std::abs(_queuedForwardTaps); ++i)
            if (!move(&ordinal, &offset)) return false;
        _queuedForwardTaps += count;
        return true;
    }
    if (!from) return false;
    int64_t ordinal = from->ordinal(), offset = from->pageOffset();
    // A failed step back can also mean that the document before has no page count yet. That is
    // tried only from the first page of a document that is itself counted; a negative offset
    // counts as that first page.
    if (!move(&ordinal, &offset)) {
        // Back into a document not yet counted: it opens at its end once laid out.
        Ref<FLContentViewController> before = count < 0 && pageCountOfOrdinal(from->ordinal()) > 0 &&
                                                      std::max<int64_t>(0, from->pageOffset()) == 0
                                                  ? contentBeforeContent(from)
                                                  : nullptr;
        auto* chapter = dynamic_cast<FLEPubContentViewController*>(before.get());
        // A loaded chapter could have been stepped into the normal way, so here it means there is
        // no page to turn to.
        if (!chapter || chapter->isContentLoaded()) return false;
        chapter->setShouldScrollToEnd(true);
        // The offset is NotFound so that no page is written into the record, which leaves the
        // position to the scroll-to-end flag set just before. Without the wait, the animation
        // starts although the chapter is still loading.
        _turnToContent_location_pageOffset_waitForContentLoad_animated(chapter, nullptr, NotFound, false, animated);
        return true;
    }
    Ref<FLContentViewController> target = contentViewControllerForOrdinal(ordinal);
    if (!target) return false;
    _turnToContent_location_pageOffset_waitForContentLoad_animated(target.get(), nullptr, offset, false, animated);
    return true;
}

// --- The turn -------------------------------------------------------------------------------------------

void FLFlowingBookViewController::_turnToContent_location_pageOffset_waitForContentLoad_animated(
    FLContentViewController* content, FLLocation* location, int64_t offset, bool wait, bool animated) {
    // The offset is settled first, from the argument or from the location; then scrolling layouts
    // show the single document and return, while paged ones pair a spread. A spread already on
    // screen ends the turn early. Otherwise an animated turn hands on a record, at once or after
    // loading, and an unanimated one places and installs the pages here.
    if (!content) return;
    // Callers pass raw pointers, at times to what the reader currently shows. Installing new
    // content may drop the reader's own reference, so both arguments are held until the turn ends.
    Ref<FLContentViewController> keep(content);
    Ref<FLLocation> keepLocation(location);
    animated = animated && view() && view()->window();
    FLContentViewController* old = firstContent();
    // Read before ensureLocationVisible, since a turn within one document may move the very
    // controller that is being left. It is -1 when nothing was shown.
    const int64_t oldPageOffset = old ? old->pageOffset() : -1;
    const bool scroll = configuration()->isScroll();
    auto* chapter = dynamic_cast<FLEPubContentViewController*>(content);
    // Asked first: a chapter that is to lay itself out again does so here, so the location's page is
    // that of the new layout (one still loading keeps the location until it knows its page).
    if (location) content->ensureLocationVisible_adjustForScrollMode(location, false);
    // A chapter that still holds a pending location will find the page itself after layout, so the
    // offset stays NotFound and nothing overrides it. Page locations are excepted because their
    // offset is known already.
    const bool pending = chapter && chapter->pendingLocation() && !dynamic_cast<FLPageLocation*>(location);
    if (location && offset == NotFound && !pending) {
        // The offset is sought in order: the range in the loaded document, then the number a page
        // location carries, then, in paged layouts, the page the document stands at. A scrolling
        // layout may go on without one.
        if (content->isContentLoaded()) {
            const OBRange pages = content->pageRangeForLocation(location);
            offset = pages.location == OBNotFound ? NotFound : int64_t(pages.location);
        }
        if (offset == NotFound)
            if (auto* page = dynamic_cast<FLPageLocation*>(location)) offset = page->pageOffset();
        if (!scroll && offset == NotFound) offset = content->pageOffset();
    }
    if (!animated && location) setLocation(location);
    // Backward means an earlier document, or an earlier page of the same one: from offset 3 to
    // offset 1 in one chapter is reverse. An unknown offset within the same document counts as
    // forward.
    const bool backward = old && (content->ordinal() < old->ordinal() ||
                                  (content->ordinal() == old->ordinal() && offset != NotFound && offset < old->pageOffset()));
    const int64_t direction = backward ? FLPageViewController::DirectionReverse : FLPageViewController::DirectionForward;
    // The offset is placed only without a location, because with one ensureLocationVisible has
    // already been asked to bring it into view.
    if (scroll) {
        if (!location && offset != NotFound) placeContentAt(content, offset);
        setContent(content, nullptr, direction);
        _stopPlayingMediaIfNoLongerVisible();
        return;
    }
    for (FLContentViewController* shown : visibleContentControllers()) {
        shown->clearSelection();
        flSendIfAnswered(shown, "clearCurrentHighlighting");
    }
    // Any paged turn ends the smart turns' chance to jump back; they set their mark again after
    // their own turn returns.
    _turnChapterBehavior = 0;
    const SpreadSlots slots = spreadSlotsFor(content, offset);
    if (FLIsUpsellPage(slots.primary.content.get())) saveState();
    FLPageTurningViewController* pages = _navigationController.get();
    // Showing the same spread again would animate or reinstall what is already there. The shortcut
    // is not taken while a style change has a saved location, nor when a slot is empty, as both
    // slots must match.
    if (pageProgressionDirection() != 1 && !_styleChangeSavedLocation && slots.primary.content && slots.secondary.content &&
        pages && sameSlot(slots.primary, _primaryContentController.get(), pages->primaryContentContainer()) &&
        sameSlot(slots.secondary, _secondaryContentController.get(), pages->secondaryContentContainer()))
        return;
    if (animated) {
        OBDictionary record{{"oldPageOffset", OBValue(oldPageOffset)}};
        bool loaded = true;
        for (auto [key, slot] : {std::pair{"primary", &slots.primary}, std::pair{"secondary", &slots.secondary}}) {
            if (!slot->content) continue;
            record.set(key, slotRecord(*slot));
            // Both views are loaded before their state is asked, and one unloaded document is
            // enough to make the whole spread count as not loaded.
            slot->content->loadViewIfNeeded();
            loaded = loaded && slot->content->isContentLoaded();
        }
        if (wait && !loaded) {
            // Content still waiting from an earlier turn is dropped, so the newest turn is the one
            // that stays pending.
            _waitingContent.clear();
            _addPendingContentLoad(OBValue(std::move(record)));
            // Its pages load now, ahead of the neighbours.
            for (const Slot* slot : {&slots.primary, &slots.secondary})
                if (slot->content && !slot->content->isContentLoaded()) preloadContentController_highPriority(slot->content.get(), true);
        } else {
            updateUIAndPerformAnimationWithContent(OBValue(std::move(record)));
        }
    } else {
        // Pages are placed before they are installed, so the spread comes up at its offsets. A
        // slot without an offset is left as it stands.
        for (const Slot* slot : {&slots.primary, &slots.secondary}) placeContentAt(slot->content.get(), slot->offset);
        setContent(slots.primary.content.get(), slots.secondary.content.get(), direction);
    }
    // Comes after the content has changed, since each controller decides by whether it is still
    // visible.
    _stopPlayingMediaIfNoLongerVisible();
}

// Takes the record built by the animated turn: "oldPageOffset", plus "primary" and "secondary" for
// the slots in use. Spine and configuration are brought up to date before the animation starts.
void FLFlowingBookViewController::updateUIAndPerformAnimationWithContent(const OBValue& record) {
    updateSpineLocation();
    applyConfiguration();
    _performAnimationWithContent(record);
    // The new pages and the chrome over them in the reader's theme.
    updateAppearance();
}

// --- Media and the store --------------------------------------------------------------------------------

void FLFlowingBookViewController::_stopPlayingMediaIfNoLongerVisible() {
    // Loops over a copy of the map, so a controller that changes the store while stopping its
    // media can't invalidate the loop.
    for (auto& [key, content] : ContentMap(contentViewControllers())) content->stopPlayingMediaIfNoLongerVisible();
}

void FLFlowingBookViewController::impl_storeChangedNotification(OBNotification* notification) {
    obSendSuper<void>(this, obClassOf<FLBookViewController>(), OB_SEL("storeChangedNotification:"), notification);
    // The end page may come or go: the last spread pairs again.
    FLContentViewController* primary = _primaryContentController.get();
    if (!primary || !flHasSpreadPages() || pageCount() == NotFound) return;
    // Only a spread whose first page is the last but one is affected: with 240 pages, primary on
    // 239, its partner is page 240. The turn is repeated at the same offset without animation, so
    // the slots are worked out anew.
    if (_pageNumberForContent(primary) == pageCount() - 1)
        _turnToContent_location_pageOffset_waitForContentLoad_animated(primary, nullptr, primary->pageOffset(), false, false);
}

// --- What the page controllers ask ------------------------------------------------------------------------

UXViewController* FLFlowingBookViewController::pageViewController_viewControllerBeforeViewController(UXPageViewController*,
                                                                                                     UXViewController* controller) {
    auto* content = dynamic_cast<FLContentViewController*>(controller);
    // In a scrolling layout a document that isn't loaded gets no neighbour yet, so the strip does
    // not grow past it.
    if (!content || (configuration()->isScroll() && !content->isContentLoaded())) return nullptr;
    // Sideways in a right-to-left book the document before lies to the right.
    const bool mirrored = _layout == LayoutHorizontalScroll && vx_isRTL();
    Ref<FLContentViewController> neighbour = mirrored ? contentAfterContent(content) : contentBeforeContent(content);
    // The document before is entered from its last page. When mirrored, the neighbour on this side
    // is the next one in reading order and opens at its start, so the flag is not set.
    if (auto* chapter = dynamic_cast<FLEPubContentViewController*>(neighbour.get()); chapter && !mirrored)
        chapter->setShouldScrollToEnd(true);
    if (neighbour) refreshAdornmentsForContent(neighbour.get());
    return neighbour.get();
}

UXViewController* FLFlowingBookViewController::pageViewController_viewControllerAfterViewController(UXPageViewController*,
                                                                                                    UXViewController* controller) {
    auto* content = dynamic_cast<FLContentViewController*>(controller);
    if (!content || (configuration()->isScroll() && !content->isContentLoaded())) return nullptr;
    const bool mirrored = _layout == LayoutHorizontalScroll && vx_isRTL();
    Ref<FLContentViewController> neighbour = mirrored ? contentBeforeContent(content) : contentAfterContent(content);
    // The mirrored case of the method above: here the neighbour is the earlier document, so this
    // is the side that has to open at its end.
    if (auto* chapter = dynamic_cast<FLEPubContentViewController*>(neighbour.get()); chapter && mirrored)
        chapter->setShouldScrollToEnd(true);
    if (neighbour) refreshAdornmentsForContent(neighbour.get());
    return neighbour.get();
}

void FLFlowingBookViewController::pageViewController_didFinishAnimating_previousViewControllers_transitionCompleted(
    UXPageViewController* pages, bool, const OBArray& previous, bool completed) {
    auto* strip = dynamic_cast<FLScrollingPageViewController*>(pages);
    if (!previous.empty() && pages) {
        // Documents that came on screen get their margin labels.
        std::vector<UXViewController*> now;
        // Pages on screen and those kept off screen are gathered alike. For a controller that is
        // not a strip both lists are empty and no labels are refreshed here.
        for (const OBValue& each : strip ? strip->pageViewControllers() : OBArray{})
            now.push_back(dynamic_cast<UXViewController*>(each.object().get()));
        for (const OBValue& each : strip ? strip->offscreenViewControllers() : OBArray{})
            now.push_back(dynamic_cast<UXViewController*>(each.object().get()));
        for (UXViewController* each : now) {
            auto* chapter = dynamic_cast<FLEPubContentViewController*>(each);
            const bool wasThere = std::any_of(previous.begin(), previous.end(),
                                              [&](const OBValue& old) { return old.object().get() == each; });
            if (chapter && !wasThere) refreshAdornmentsForContent(chapter);
        }
    }
    // Along the strip the document with the most of the viewport is the one read.
    UXViewController* focused = strip ? strip->focusedViewController() : completed && pages ? pages->currentViewController() : nullptr;
    // A swipe or scroll changes the page without passing through _turnToContent, so the reader's
    // fields have to follow it. A strip gives its focused document whether or not the transition
    // completed; other controllers count only after a completed one.
    if (auto* shown = dynamic_cast<FLContentViewController*>(focused); shown && shown != firstContent()) {
        // The old primary lets go of the reader as delegate before it is replaced. The secondary
        // is cleared because a single document is now the current one.
        if (_primaryContentController) _primaryContentController->setDelegate(nullptr);
        _primaryContentController = Ref(shown);
        _secondaryContentController = nullptr;
        shown->setDelegate(this);
    }
    updatePageNumber();
    _preloadContentIfNecessary();
    highlightSearchResult(searchResult());
}

// The flag pairs each pause with one resume: a second begin during the same interaction sends
// nothing.
void FLFlowingBookViewController::pageNavigationDidBeginInteracting(OBObject*) {
    if (!configuration()->isScroll() || _interactionPaused) return;
    _interactionPaused = true;
    flSendIfAnswered(paginationController(), "pause");
}

void FLFlowingBookViewController::pageNavigationDidEndInteracting(OBObject*) {
    // Asks the flag and not the layout, so pagination is resumed even if the layout stopped being
    // a scrolling one during the interaction.
    if (!_interactionPaused) return;
    _interactionPaused = false;
    flSendIfAnswered(paginationController(), "resume");
}

void FLFlowingBookViewController::registerNavigation(OBRegistry& r) {
    using C = FLFlowingBookViewController;
    // The selector strings are what other code calls by name, so each must keep its spelling and
    // its colons in step with the arguments of the method behind it.
    r.extend<C>()
        .dispatched("jumpToLocation:animated:", &C::impl_jumpToLocation_animated)
        .dispatched("recordJumpLocation:", &C::impl_recordJumpLocation)
        .dispatched("storeChangedNotification:", &C::impl_storeChangedNotification)
        .exposed("turnPages:animated:", &C::turnPages_animated)
        .exposed("_turnToContent:location:pageOffset:waitForContentLoad:animated:",
                 &C::_turnToContent_location_pageOffset_waitForContentLoad_animated)
        .exposed("updateUIAndPerformAnimationWithContent:", &C::updateUIAndPerformAnimationWithContent)
        .exposed("turnToUpsellPage:", &C::turnToUpsellPage)
        .exposed("turnToPageNumber:animated:", &C::turnToPageNumber_animated)
        .exposed("turnToBeginningOfChapter", &C::turnToBeginningOfChapter)
        .exposed("turnToNextChapter", &C::turnToNextChapter)
        .exposed("turnToPreviousChapter", &C::turnToPreviousChapter)
        .exposed("recordedTurnToBeginningOfChapter", &C::recordedTurnToBeginningOfChapter)
        .exposed("recordedTurnToNextChapter", &C::recordedTurnToNextChapter)
        .exposed("recordedTurnToPreviousChapter", &C::recordedTurnToPreviousChapter)
        .exposed("smartTurnToNextChapter", &C::smartTurnToNextChapter)
        .exposed("smartTurnToPreviousChapter", &C::smartTurnToPreviousChapter)
        .exposed("_shouldRecordChapterTurn", &C::_shouldRecordChapterTurn)
        .exposed("_stopPlayingMediaIfNoLongerVisible", &C::_stopPlayingMediaIfNoLongerVisible)
        .property("turnChapterBehavior", &C::turnChapterBehavior, &C::setTurnChapterBehavior)
        .exposed("pageViewController:viewControllerBeforeViewController:",
                 &C::pageViewController_viewControllerBeforeViewController)
        .exposed("pageViewController:viewControllerAfterViewController:",
                 &C::pageViewController_viewControllerAfterViewController)
        .exposed("pageViewController:didFinishAnimating:previousViewControllers:transitionCompleted:",
                 &C::pageViewController_didFinishAnimating_previousViewControllers_transitionCompleted)
        .exposed("pageNavigationDidBeginInteracting:", &C::pageNavigationDidBeginInteracting)
        .exposed("pageNavigationDidEndInteracting:", &C::pageNavigationDidEndInteracting);
}
