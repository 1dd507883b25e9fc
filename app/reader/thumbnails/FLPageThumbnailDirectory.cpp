/*
 * Maps grid cells to page numbers and back, one page or one spread to a cell, in either reading
 * direction, and keeps ribbons in step with the fetched bookmarks. The fetch lives from
 * viewWillAppear to viewDidDisappear. The pages it yields are gathered in a set, which cell
 * configuration looks up. When the bookmarks change, the pages noted on the way and the difference
 * between the old and new sets decide which cells are reloaded.
 */
#include "app/reader/thumbnails/FLPageThumbnailDirectory.h"

#include "app/reader/bookmodel/DXAnnotation+FLBookmark.h"
#include "app/reader/bookmodel/FLLocation.h"
#include "app/reader/thumbnails/FLSpreadThumbnailDirectoryCell.h"
#include "app/reader/thumbnails/FLThumbnailBookmarks.h"
#include "app/reader/thumbnails/FLThumbnailGeometry.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/persist/OBFetchedResultsController.h"

#include <cmath>

OB_REGISTERS(FLPageThumbnailDirectory);

namespace {
constexpr int64_t NF = FLThumbnailNotFound;
}  // namespace

FLPageThumbnailDirectory::~FLPageThumbnailDirectory() { stopFetchingBookmarks(); }

void FLPageThumbnailDirectory::setPageCount(int64_t count) {
    // The not-found value is a huge number, so taken as a count it would ask for a grid of that
    // many cells.
    if (count == NF || count < 0) count = 0;
    if (count == _pageCount) return;
    _pageCount = count;
    reloadData();
}

int64_t FLPageThumbnailDirectory::numberOfCells() const {
    if (!showSpreads()) return _pageCount;
    // Page 1 stands alone, which shifts the pairs by one: 4 pages fill ceil(5 / 2) = 3 cells (1,
    // 2-3, 4), and 5 pages also fill 3 (1, 2-3, 4-5).
    return int64_t(std::ceil((float(_pageCount) + 1) / 2));
}

// Cell i holds pages 2i and 2i + 1, the even one on the left, or on the right when reading right
// to left. Cell 2 is 4|5 or 5|4. Only the odd page is checked against the count, since the last
// cell's even page never exceeds it.
int64_t FLPageThumbnailDirectory::impl_leftPageNumberAtIndex(int64_t i) {
    if (isRightToLeft()) return 2 * i + 1 > _pageCount ? NF : 2 * i + 1;
    return i == 0 ? NF : 2 * i;
}

int64_t FLPageThumbnailDirectory::impl_rightPageNumberAtIndex(int64_t i) {
    if (isRightToLeft()) return i == 0 ? NF : 2 * i;
    return 2 * i + 1 > _pageCount ? NF : 2 * i + 1;
}

int64_t FLPageThumbnailDirectory::impl_pageNumberForCellIndex(int64_t i) {
    if (!showSpreads()) return i + 1;
    // The even page is read first in both directions, so it names the spread. Cell 0 has none and
    // falls through to page 1.
    const int64_t even = isRightToLeft() ? rightPageNumberAtIndex(i) : leftPageNumberAtIndex(i);
    if (even != NF) return even;
    return isRightToLeft() ? leftPageNumberAtIndex(i) : rightPageNumberAtIndex(i);
}

int64_t FLPageThumbnailDirectory::indexForPageNumber(int64_t page) const {
    if (page == NF) return NF;
    // Both pages of a spread halve to the same cell: 4 and 5 give 2, while page 1 gives 0. One
    // page to a cell, page 5 gives 4. An index outside the grid becomes not found.
    const int64_t index = showSpreads() ? (page >> 1) : page - 1;
    return index >= 0 && index < numberOfCells() ? index : NF;
}

// --- Ribbons --------------------------------------------------------------------------------------------

void FLPageThumbnailDirectory::startFetchingBookmarks() {
    // Appearing twice without disappearing between must not leave the earlier controller reporting
    // here.
    stopFetchingBookmarks();
    _annotationsFRC = FLThumbnailBookmarksController(book(), false, "", this);
    collectBookmarkedPages();
}

void FLPageThumbnailDirectory::stopFetchingBookmarks() {
    // The delegate is cleared before the reference is dropped, because another holder could keep
    // the controller alive and calling back.
    if (_annotationsFRC) _annotationsFRC->setDelegate(nullptr);
    _annotationsFRC = nullptr;
    _bookmarkedPages.clear();
}

void FLPageThumbnailDirectory::collectBookmarkedPages() {
    // Worked out once a fetch, not once a cell: a cell's question is a set lookup.
    _bookmarkedPages.clear();
    for (const Ref<DXAnnotation>& bookmark : FLThumbnailLiveBookmarks(_annotationsFRC.get())) {
        const int64_t page = pageNumberForLocation(::location(bookmark.get()).get());
        // Not found is kept out of the set, and hasBookmarkAtIndex relies on that.
        if (page != NF) _bookmarkedPages.insert(page);
    }
}

bool FLPageThumbnailDirectory::hasBookmarkAtIndex(int64_t index) {
    if (!showSpreads()) return _bookmarkedPages.count(pageNumberForCellIndex(index)) > 0;
    // A missing half of the spread looks up the not-found value, which is never in the set, so it
    // needs no test of its own.
    return _bookmarkedPages.count(leftPageNumberAtIndex(index)) > 0 || _bookmarkedPages.count(rightPageNumberAtIndex(index)) > 0;
}

void FLPageThumbnailDirectory::impl_configureCell_atIndex(FLThumbnailDirectoryCell* cell, int64_t index) {
    // Through the runtime, so a category on the base is heard.
    obSendSuper<void>(this, obClassOf<FLThumbnailDirectory>(), OB_SEL("configureCell:atIndex:"), cell, index);
    // Set both ways, so that a cell reloaded after its bookmark was removed loses the ribbon.
    if (cell) cell->setHasRibbon(hasBookmarkAtIndex(index));
}

// Pages are only noted here. The reload waits for controllerDidChangeContent, which first rebuilds
// the set that the cells look up.
void FLPageThumbnailDirectory::controller_didChangeObject_atIndexPath_forChangeType_newIndexPath(
    OBFetchedResultsController*, OBObject* object, OBIndexPath*, uint64_t, OBIndexPath*) {
    // The page it was on before the change too: a removed or moved bookmark takes its ribbon away.
    Ref<DXAnnotation> bookmark = obCast<DXAnnotation>(object);
    if (!bookmark) return;
    const int64_t page = pageNumberForLocation(::location(bookmark.get()).get());
    if (page != NF) _changedPages.insert(page);
}

void FLPageThumbnailDirectory::controllerDidChangeContent(OBFetchedResultsController*) {
    std::set<int64_t> changed;
    // The swap takes this batch and leaves the member empty for the next one.
    changed.swap(_changedPages);
    const std::set<int64_t> before = _bookmarkedPages;
    collectBookmarkedPages();
    // A bookmark that moved from page 3 to page 7 shows as 3 gone from the set and 7 new in it, so
    // both cells are reloaded even if only one page was noted.
    for (int64_t page : before)
        if (!_bookmarkedPages.count(page)) changed.insert(page);
    for (int64_t page : _bookmarkedPages)
        if (!before.count(page)) changed.insert(page);
    // Gathered as cells, not pages, so that changes on pages 4 and 5 of one spread reload cell 2
    // once.
    std::set<int64_t> cells;
    for (int64_t page : changed)
        if (int64_t index = indexForPageNumber(page); index != NF) cells.insert(index);
    for (int64_t index : cells) reloadCellAtIndex(index);
}

void FLPageThumbnailDirectory::impl_viewWillAppear(bool animated) {
    // Fetched before the base class appears, so that any cell it configures already finds its
    // bookmarks.
    startFetchingBookmarks();
    FLThumbnailDirectory::impl_viewWillAppear(animated);
}

void FLPageThumbnailDirectory::impl_viewDidDisappear(bool animated) {
    obSendSuper<void>(this, obClassOf<FLThumbnailDirectory>(), OB_SEL("viewDidDisappear:"), animated);
    stopFetchingBookmarks();
}

void FLPageThumbnailDirectory::obRegister(OBRegistry& r) {
    using C = FLPageThumbnailDirectory;
    // The selectors bound here must keep the same text as those passed to obSendSuper above.
    r.def<C, FLThumbnailDirectory>("FLPageThumbnailDirectory")
        .adopts("OBFetchedResultsControllerDelegate")
        .ivar("_pageCount", &C::_pageCount)
        .ivar("_annotationsFRC", &C::_annotationsFRC)
        .property("pageCount", &C::pageCount, &C::setPageCount)
        .exposed("indexForPageNumber:", &C::indexForPageNumber)
        .exposed("controller:didChangeObject:atIndexPath:forChangeType:newIndexPath:",
                 &C::controller_didChangeObject_atIndexPath_forChangeType_newIndexPath)
        .exposed("controllerDidChangeContent:", &C::controllerDidChangeContent)
        .dispatched("numberOfCellsInGridView:", &C::impl_numberOfCellsInGridView)
        .dispatched("leftPageNumberAtIndex:", &C::impl_leftPageNumberAtIndex)
        .dispatched("rightPageNumberAtIndex:", &C::impl_rightPageNumberAtIndex)
        .dispatched("pageNumberForCellIndex:", &C::impl_pageNumberForCellIndex)
        .dispatched("locationAtIndex:", &C::impl_locationAtIndex)
        .dispatched("indexForLocation:", &C::impl_indexForLocation)
        .dispatched("configureCell:atIndex:", &C::impl_configureCell_atIndex)
        .dispatched("viewWillAppear:", &C::impl_viewWillAppear)
        .dispatched("viewDidDisappear:", &C::impl_viewDidDisappear);
}
