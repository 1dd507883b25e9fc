// The flowing-book reader's content bookkeeping: which controllers are on screen, the turns that wait
// for a document to load, and which neighbours load ahead or are let go behind the reader.

#include "FLFlowingBookViewController.h"

#include "FLEPubContentViewController.h"

#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/FLDocument.h"
#include "app/reader/bookmodel/FLPageLocation.h"
#include "platform/core/OBRuntime.h"
#include "app/reader/pageturning/FLScrollingPageViewController.h"

#include <algorithm>

namespace {
// How far into its document a controller's page lies, 0 while it is not counted.
double fractionRead(FLContentViewController* content) {
    // Page offsets count from zero, so the last of ten pages gives 0.9 and a one-page document
    // gives 0. A total below one or a missing offset also gives 0, which preloadRange() reads as
    // the document's start.
    const int64_t total = content->totalPages(), offset = content->pageOffset();
    if (total < 1 || offset == FLFlowingBookViewController::NotFound || offset < 0) return 0;
    return double(offset) / double(total);
}

// The pointer carries no ownership, so use it while the record, or a copy of it, is still held. An
// empty slot comes back as null.
FLContentViewController* recordContent(const OBValue& record, std::string_view slot) {
    return record[slot]["content"].objectAs<FLContentViewController>().get();
}

// The null test comes first because a record without a secondary page would otherwise match a null
// controller.
bool recordMentions(const OBValue& record, FLContentViewController* content) {
    return content && (recordContent(record, "primary") == content || recordContent(record, "secondary") == content);
}
}  // namespace

// The order matters: preloadRange() and impl_currentPages() take the front and back entries as the
// first and last documents on screen. The list may be empty, and its pointers are not owned.
std::vector<FLContentViewController*> FLFlowingBookViewController::visibleContentControllers() const {
    std::vector<FLContentViewController*> shown;
    if (auto* scrolling = dynamic_cast<FLScrollingPageViewController*>(_pageViewController.get())) {
        for (const OBValue& each : scrolling->pageViewControllers())
            if (auto* content = dynamic_cast<FLContentViewController*>(each.object().get())) shown.push_back(content);
        return shown;
    }
    for (FLContentViewController* content : {_primaryContentController.get(), _secondaryContentController.get()})
        if (content) shown.push_back(content);
    return shown;
}

void FLFlowingBookViewController::_clearExistingContent(FLContentViewController* content) {
    if (!content) return;
    // A page on screen is never let go.
    if (content->isViewLoaded() && content->view()->window()) return;
    // Taking the controller from its parent and from the cache may drop the last other references,
    // and its ordinal is still read in between. This reference keeps it alive to the end of the
    // method.
    Ref<FLContentViewController> keep(content);
    content->setDelegate(nullptr);
    cancelPreloadForContent(content);
    content->removeFromParentViewController();
    // The entry is erased when it holds this very controller. Another controller cached since for
    // the same ordinal stays.
    auto found = contentViewControllers().find(FLLocation::makeWithOrdinal(content->ordinal()));
    if (found != contentViewControllers().end() && found->second.get() == content) contentViewControllers().erase(found);
}

void FLFlowingBookViewController::_clearExistingContentForOrdinal(int64_t ordinal) {
    _clearExistingContent(_existingContentForOrdinal(ordinal));
}

// Yields indexes into the book's linear documents: first to last are the documents on screen,
// start to end add the neighbours to load. Scrolling decides by how far the outer documents are
// read, paging by walking single pages from them.
FLFlowingBookViewController::IndexRange FLFlowingBookViewController::preloadRange() {
    IndexRange range;
    DXBookInfo* book = this->book();
    if (!book) return range;
    if (configuration()->isScroll()) {
        const std::vector<FLContentViewController*> shown = visibleContentControllers();
        if (shown.empty()) return range;
        range.first = book->linearIndexForOrdinal(shown.front()->ordinal());
        range.last = book->linearIndexForOrdinal(shown.back()->ordinal());
        // A fresh range replaces the half-filled one, so the caller doesn't act on one good end
        // alone.
        if (range.first == NotFound || range.last == NotFound) return {};
        // Near a document's start its predecessor loads, near its end its successor.
        range.start = fractionRead(shown.front()) < 0.15 ? std::max<int64_t>(0, range.first - 1) : range.first;
        const int64_t lastIndex = int64_t(book->linearDocuments().size()) - 1;
        // With documents 2 and 3 on screen, read to 0.1 and 0.9, the range becomes 1 to 4. The
        // clamps keep it inside the book at both ends.
        range.end = fractionRead(shown.back()) > 0.85 ? std::min(lastIndex, range.last + 1) : range.last;
        return range;
    }
    FLContentViewController* first = firstContent();
    FLContentViewController* last = lastContent();
    if (!first || !last) return range;
    range.first = book->linearIndexForOrdinal(first->ordinal());
    range.last = book->linearIndexForOrdinal(last->ordinal());
    if (range.first == NotFound || range.last == NotFound) return {};
    const int64_t pages = numberOfVisiblePages();
    // Twice the pages on screen ahead, as many behind.
    auto reach = [&](FLContentViewController* from, int64_t delta, int64_t steps, int64_t extra) {
        // The walk works on copies of the controller's position, which the offset calculation
        // rewrites at each step. The index follows the last document reached, so a walk stopped at
        // the book's edge still gives a valid end.
        int64_t ordinal = from->ordinal(), offset = from->pageOffset(), index = book->linearIndexForOrdinal(ordinal);
        if (offset != NotFound) offset += extra;
        for (int64_t step = 0; step < steps && offset != NotFound; ++step) {
            if (offset < 0) continue;
            if (!calculateOffset_fromOrdinal_andPageOffset(delta, &ordinal, &offset)) break;
            // The end-of-sample page is no document: the range ends before it.
            const int64_t reached = book->linearIndexForOrdinal(ordinal);
            if (reached == NotFound) break;
            index = reached;
        }
        return index;
    };
    // One page on screen walks two pages ahead and one back; a spread walks four and two. When one
    // document fills both pages of a spread, the extra 1 starts the forward walk from the second
    // of them.
    range.end = reach(last, 1, 2 * pages, first == last && pages == 2 ? 1 : 0);
    range.start = reach(first, -1, pages, 0);
    return range;
}

// Lets go of far documents first, then loads the missing neighbours. If an end of the range is
// unknown it does neither, so the cache stays as it is.
void FLFlowingBookViewController::_preloadContentIfNecessary() {
    const IndexRange range = preloadRange();
    if (range.start == NotFound || range.end == NotFound || range.first == NotFound || range.last == NotFound ||
        range.start > range.end)
        return;
    DXBookInfo* book = this->book();
    // Documents within one index of the range stay cached.
    for (auto& [key, content] : ContentMap(contentViewControllers())) {
        // The loop runs over a copy of the cache because _clearExistingContent() erases from the
        // real one, which would invalidate the iteration.
        const int64_t index = book->linearIndexForOrdinal(content->ordinal());
        // A range of 2 to 4 keeps documents 1 to 5 and lets go of 0 and 6. The extra document on
        // each side saves reloading when the reader turns back and forth across a boundary.
        // Documents outside the linear order have no index and are left alone.
        if (index != NotFound && (index < range.start - 1 || index > range.end + 1)) _clearExistingContent(content.get());
    }
    const std::vector<Ref<FLDocument>>& linear = book->linearDocuments();
    auto preload = [&](int64_t index) {
        if (index < 0 || index >= int64_t(linear.size())) return;
        Ref<FLContentViewController> content = contentViewControllerForDocument(linear[size_t(index)].get());
        // A loaded document needs nothing more, which makes repeated calls cheap after each
        // content change.
        if (!content || content->isContentLoaded()) return;
        // A chapter loads into its view: off screen it is laid out at the size of the pages shown.
        if (!content->isViewLoaded())
            if (FLContentViewController* shown = firstContent(); shown && shown->isViewLoaded())
                content->view()->setFrame(shown->view()->frame());
        preloadContentController_highPriority(content.get(), false);
    };
    // Documents ahead are requested before those behind, each side from the nearest outward. With
    // document 3 on screen and a range of 2 to 5, the order is 4, 5, 2.
    for (int64_t j = range.last + 1; j <= range.end; ++j) preload(j);
    for (int64_t j = range.first - 1; j >= range.start; --j) preload(j);
}

// A record is a dictionary with a "primary" and perhaps a "secondary" slot, each naming its
// "content"; the primary one may also carry a page "offset". Records run in the order they were
// added.
void FLFlowingBookViewController::_addPendingContentLoad(const OBValue& record) { _waitingContent.push_back(record); }

void FLFlowingBookViewController::_removePendingContentLoad(const OBValue& record) {
    // Records are matched by value, so equal ones leave the list together.
    std::erase(_waitingContent, record);
}

void FLFlowingBookViewController::runPendingContentLoads(FLContentViewController* ready) {
    const bool spreads = flHasSpreadPages();
    // Iterating over a copy lets a turn add or remove waiting records without disturbing the loop.
    // The copy also keeps the controllers of a removed record alive while its turn runs.
    for (const OBValue& record : std::vector<OBValue>(_waitingContent)) {
        FLContentViewController* primary = recordContent(record, "primary");
        FLContentViewController* secondary = recordContent(record, "secondary");
        // A spread waits for both of its documents; until then its record stays in the list for a
        // later call.
        if ((primary && !primary->isContentLoaded()) || (secondary && !secondary->isContentLoaded())) continue;
        // The record leaves the list before its turn runs, so a nested call made during the turn
        // doesn't find it again.
        _removePendingContentLoad(record);
        if (!primary) continue;
        // The turn the record stood for happens now that its pages are there; a spread waiting for
        // the ready document alone chooses its facing page anew.
        if (!secondary && primary == ready && spreads) {
            // A record without a numeric offset opens the document at the page its controller
            // already stands on.
            const OBValue& offset = record["primary"]["offset"];
            _turnToContent_location_pageOffset_waitForContentLoad_animated(
                primary, nullptr, offset.isNumber() ? offset.longLongValue() : ready->pageOffset(), true, true);
        } else {
            updateUIAndPerformAnimationWithContent(record);
        }
    }
}

void FLFlowingBookViewController::contentViewFailedToLoad_error(FLContentViewController* controller, OBError* error) {
    FLBookViewController::contentViewFailedToLoad_error(controller, error);
    // Only the turn that waited for it is dropped; the pages shown stay.
    auto found = std::find_if(_waitingContent.begin(), _waitingContent.end(),
                              [&](const OBValue& record) { return recordMentions(record, controller); });
    // At most one record goes for each failure, the earliest that names the controller in either
    // slot. Later records for the same document keep waiting.
    if (found != _waitingContent.end()) _waitingContent.erase(found);
}

// --- What is on screen -------------------------------------------------------------------------------

int64_t FLFlowingBookViewController::_pageNumberForContent(FLContentViewController* content) {
    return content ? pageNumberForOrdinal_pageOffset(content->ordinal(), content->pageOffset()) : NotFound;
}

Ref<FLLocation> FLFlowingBookViewController::impl_currentLocation() {
    // This is the paged choice; in a scrolling reader the focused controller replaces it, even
    // when that leaves no candidate.
    FLContentViewController* candidate = firstContent() ? firstContent() : lastContent();
    if (auto* scrolling = dynamic_cast<FLScrollingPageViewController*>(_pageViewController.get()))
        candidate = dynamic_cast<FLContentViewController*>(scrolling->focusedViewController());
    const std::vector<FLContentViewController*> shown = visibleContentControllers();
    // A movie playing in one of several documents holds the place.
    if (shown.size() > 1)
        for (FLContentViewController* content : shown)
            if (!isBlankContent(content) && content->isPlayingMedia()) {
                // The first playing document in screen order wins, and the search stops there.
                candidate = content;
                break;
            }
    // Over the directory the reader's place is the one it left for it.
    if (candidate && candidate->ordinal() == -101 && section() == 1) return resumeLocation();
    return candidate ? candidate->currentLocation() : nullptr;
}

bool FLFlowingBookViewController::impl_isLocationVisible(FLLocation* location) {
    if (!location) return false;
    for (FLContentViewController* content : visibleContentControllers())
        if (content->isContentLoaded() && content->isLocationVisible(location)) return true;
    return false;
}

// Answers from documents already cached and loaded, on screen or not, and starts no load. Null
// therefore also means that the page can't be told yet.
Ref<FLLocation> FLFlowingBookViewController::impl_pageLocationForLocation(FLLocation* location) {
    FLContentViewController* content = location ? _existingContentForOrdinal(location->ordinal()) : nullptr;
    if (!content || !content->isContentLoaded() || !content->isLocationFromThisDocument(location)) return nullptr;
    const OBRange pages = content->pageRangeForLocation(location);
    if (pages.location == OBNotFound) return nullptr;
    return FLPageLocation::makeWithOrdinal_andOffset(content->ordinal(), int64_t(pages.location));
}

bool FLFlowingBookViewController::impl_isLocationOnVisiblePages(FLLocation* location) {
    if (!configuration()->isScroll())
        return obSendSuper<bool>(this, obClassOf<FLBookViewController>(), OB_SEL("isLocationOnVisiblePages:"), location);
    // While scrolling, the question is whether the page on which the location begins is visible,
    // not the location itself. The first loaded document that owns the location settles the
    // answer.
    for (FLContentViewController* content : visibleContentControllers()) {
        if (!content->isContentLoaded() || !content->isLocationFromThisDocument(location)) continue;
        const OBRange pages = content->pageRangeForLocation(location);
        if (pages.location == OBNotFound) return false;
        Ref<FLLocation> page = FLPageLocation::makeWithOrdinal_andOffset(content->ordinal(), int64_t(pages.location));
        return content->isLocationVisible(page.get());
    }
    return false;
}

// Gives book-wide page numbers counted from 1, with a length of 1 or 2. The result is OBNotFound
// with length 0 while the book's page count is unknown.
OBRange FLFlowingBookViewController::impl_currentPages() {
    const int64_t count = pageCount();
    const OBRange none = OBMakeRange(OBNotFound, 0);
    if (count == NotFound) return none;
    auto range = [](int64_t first, int64_t length) { return OBMakeRange(uint64_t(first), uint64_t(length)); };
    if (configuration()->isScroll()) {
        const std::vector<FLContentViewController*> shown = visibleContentControllers();
        return shown.empty() ? none : range(_pageNumberForContent(shown.front()), 1);
    }
    FLContentViewController* first = firstContent();
    FLContentViewController* last = lastContent();
    if (!flHasSpreadPages()) return range(_pageNumberForContent(first), 1);
    int64_t p = _pageNumberForContent(first), q = NotFound;
    if (last && last != first) {
        q = _pageNumberForContent(last);
    } else if (p != NotFound) {
        // One document shows both pages; right to left its offset is the later, left-hand page.
        q = p;
        // If the shared document stands on page 5, right to left gives pages 4 and 5, left to
        // right 5 and 6.
        if (pageProgressionDirection() == 1) p = p - 1;
        else q = p + 1;
    }
    // The first page stands alone, so spreads run 2-3, 4-5 and so on. This test and the next come
    // before the check for missing numbers, because a page alone at either end may face a side
    // that has none.
    if (p == 1 || q == 1) return range(1, 1);
    // Nine pages end in the full spread 8-9, while ten leave page 10 alone after it.
    if (p == count || q == count) return count % 2 != 0 ? range(count - 1, 2) : range(count, 1);
    if (p == NotFound || q == NotFound || count < 1) return none;
    // The smaller number starts the range, since right to left the first controller may hold the
    // later page.
    return range(std::min(p, q), 2);
}

bool FLFlowingBookViewController::impl_hasTextSelected() {
    bool any = false;
    // The call stands before "|| any", so every visible document is asked even after one has said
    // yes.
    for (FLContentViewController* content : visibleContentControllers()) any = content->hasTextSelected() || any;
    return any;
}

bool FLFlowingBookViewController::impl_hasHighlightedText() {
    bool any = false;
    for (FLContentViewController* content : visibleContentControllers()) any = content->hasHighlightedText() || any;
    return any;
}
