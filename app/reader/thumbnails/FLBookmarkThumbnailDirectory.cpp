/*
 * Shows a book's bookmarks as a directory of page thumbnails, one index for each live bookmark.
 * The list comes from a fetched results controller made on first use, and it is kept until
 * reloadData marks it stale; lookups by index and by location both read that kept list. Page
 * numbers for the two sides of a spread are worked out from the bookmark's own page and the
 * reading direction. When the list is empty, reloadData lays a view explaining bookmarks over the
 * directory.
 */
#include "app/reader/thumbnails/FLBookmarkThumbnailDirectory.h"

#include "app/reader/bookmodel/DXAnnotation+FLBookmark.h"
#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/FLLocation.h"
#include "app/reader/pageturning/FLTOCBookmarksDescription.h"
#include "app/reader/thumbnails/FLThumbnailBookmarks.h"
#include "app/reader/thumbnails/FLThumbnailDirectoryCell.h"
#include "app/reader/thumbnails/FLThumbnailGeometry.h"
#include "app/reader/thumbnails/FLThumbnailImages.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/frameworks/vxcommoncore/VXDevice.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/persist/OBFetchedResultsController.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXFont.h"

OB_REGISTERS(FLBookmarkThumbnailDirectory);

namespace {
constexpr int64_t NF = FLThumbnailNotFound;
}  // namespace

FLBookmarkThumbnailDirectory::~FLBookmarkThumbnailDirectory() {
    // The controller was given this object when it was made and may be held elsewhere, so the link
    // is cut before the object goes away.
    if (_fetchedResultsController) _fetchedResultsController->setDelegate(nullptr);
}

OBFetchedResultsController* FLBookmarkThumbnailDirectory::fetchedResultsController() {
    // Without a book nothing is made and the result is null; a later call tries again, so a book
    // that arrives afterwards is still picked up. The book's database key goes into the string, so
    // key "K" gives "K-bm" and two books do not share one.
    if (!_fetchedResultsController && book())
        _fetchedResultsController =
            FLThumbnailBookmarksController(book(), true, obStringWithFormat("%@-bm", book()->databaseKey()), this);
    return _fetchedResultsController.get();
}

const std::vector<Ref<DXAnnotation>>& FLBookmarkThumbnailDirectory::bookmarks() {
    // A separate flag marks the list as read, because an empty list is a valid answer and must not
    // be fetched again on each call. The returned reference is to the member, so its contents
    // change after a reload.
    if (!_bookmarksCurrent) {
        _bookmarks = FLThumbnailLiveBookmarks(fetchedResultsController());
        _bookmarksCurrent = true;
    }
    return _bookmarks;
}

Ref<FLLocation> FLBookmarkThumbnailDirectory::impl_locationAtIndex(int64_t index) {
    const auto& all = bookmarks();
    // The sign is tested before the cast to size_t, which would turn a negative index into a huge
    // one.
    if (index < 0 || index >= int64_t(all.size())) return nullptr;
    return ::location(all[size_t(index)].get());
}

int64_t FLBookmarkThumbnailDirectory::impl_indexForLocation(FLLocation* location) {
    if (!location) return NF;
    const auto& all = bookmarks();
    for (size_t i = 0; i < all.size(); ++i) {
        // The leading :: is required, as the parameter named location hides the function. A
        // bookmark that yields no location is skipped, and of several equal ones the first index
        // is returned.
        Ref<FLLocation> at = ::location(all[i].get());
        if (at && at->isEqual(location)) return int64_t(i);
    }
    return NF;
}

int64_t FLBookmarkThumbnailDirectory::evenPageAtIndex(int64_t index) {
    const int64_t b = pageNumberForCellIndex(index);
    if (b == NF) return NF;
    // The even page of a spread is the one before an odd page: 7 gives 6, and 6 stays 6. Page 1
    // gives 0, which the next line turns into not found, so the first page has no even partner.
    const int64_t e = b % 2 == 1 ? b - 1 : b;
    return e < 2 ? NF : e;
}

int64_t FLBookmarkThumbnailDirectory::oddPageAtIndex(int64_t index) {
    const int64_t b = pageNumberForCellIndex(index);
    if (b == NF) return NF;
    // The odd page follows an even one: 6 gives 7, and 7 stays 7. If the book ends at 6 there is
    // no location for 7, and the answer is not found.
    const int64_t o = (b % 2 == 0 && b > 1) ? b + 1 : b;
    return locationForPageNumber(o) ? o : NF;
}

int64_t FLBookmarkThumbnailDirectory::impl_leftPageNumberAtIndex(int64_t index) {
    // For a bookmark on page 7 the left page is 6 and the right one 7; in a right-to-left book the
    // two sides trade places.
    return isRightToLeft() ? oddPageAtIndex(index) : evenPageAtIndex(index);
}

int64_t FLBookmarkThumbnailDirectory::impl_rightPageNumberAtIndex(int64_t index) {
    return isRightToLeft() ? evenPageAtIndex(index) : oddPageAtIndex(index);
}

void FLBookmarkThumbnailDirectory::impl_configureCell_atIndex(FLThumbnailDirectoryCell* cell, int64_t index) {
    // Through the runtime, so a category on the base is heard.
    obSendSuper<void>(this, obClassOf<FLThumbnailDirectory>(), OB_SEL("configureCell:atIndex:"), cell, index);
    // The base is sent the message even without a cell; what follows needs one.
    if (!cell) return;
    cell->setHasRibbon(true);
    static const OBSel wants = obSel("thumbnailDirectoryWantsPageNumber:");
    // Held strongly for the length of the call, so the delegate cannot go away between the check
    // and the question.
    Ref<OBObject> reader = heldDirectoryDelegate();
    // The question is optional for a delegate. One that does not answer to the selector leaves the
    // page number as the base configured it.
    if (auto d = thumbnailDelegate().lock(); d && reader && obRespondsToSelector(reader.get(), wants))
        cell->pageView()->setShowsPageNumber(d->thumbnailDirectoryWantsPageNumber(this));
}

Ref<FLTOCBookmarksDescription> FLBookmarkThumbnailDirectory::makeNoBookmarksView() {
    // This frame is just a starting size: reloadData sets it to the view's bounds, and the
    // flexible mask lets it follow later resizing.
    Ref<FLTOCBookmarksDescription> empty = FLTOCBookmarksDescription::make({{0, 0}, {320, 480}});
    empty->setBackgroundColor(UXColor::clearColor());
    empty->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    const bool pad = isPad();
    UXLabel* title = empty->titleLabel();
    title->setText(FLThumbnailLocalizedString("Bookmark_PDFAddingBookmarksTitle"));
    title->setFont(UXFont::systemFontOfSize(pad ? 27 : 17));
    title->setTextColor(UXColor::whiteColor());
    UXLabel* text = empty->descriptionLabel();
    // Content type 2 selects the PDF wording for the description; with no book the general wording
    // is used. The title is the same in both cases.
    const bool pdf = book() && book()->contentType() == 2;
    text->setText(FLThumbnailLocalizedString(pdf ? "Bookmark_PDFAddingBookmarksDescription" : "Bookmark_AddingBookmarksDescription"));
    text->setFont(UXFont::systemFontOfSize(pad ? 17 : 13));
    text->setTextColor(UXColor::whiteColor());
    text->setNumberOfLines(0);
    return empty;
}

void FLBookmarkThumbnailDirectory::impl_reloadData() {
    // Cleared before the base reloads, so that anything asking for bookmarks during that reload
    // gets the new list and not the old one.
    _bookmarksCurrent = false;
    FLThumbnailDirectory::impl_reloadData();
    // The rest places or removes a subview, so it waits until there is a view; a reload before
    // that still marks the list stale.
    if (!isViewLoaded()) return;
    if (!bookmarks().empty()) {
        if (_noBookmarksView) _noBookmarksView->removeFromSuperview();
        _noBookmarksView = nullptr;
        return;
    }
    // Reused when one reload after another finds no bookmarks, with its frame set again in case
    // the bounds have changed.
    if (!_noBookmarksView) _noBookmarksView = makeNoBookmarksView();
    _noBookmarksView->setFrame(view()->bounds());
    view()->addSubview(_noBookmarksView.get());
}

void FLBookmarkThumbnailDirectory::impl_releaseViews() {
    FLThumbnailDirectory::impl_releaseViews();
    // Dropped along with the base's views; a later reload builds a new one if the list is still
    // empty.
    _noBookmarksView = nullptr;
}

void FLBookmarkThumbnailDirectory::obRegister(OBRegistry& r) {
    using C = FLBookmarkThumbnailDirectory;
    // These strings are the selectors that callers send, so each must match its sender to the
    // letter, colons included.
    r.def<C, FLThumbnailDirectory>("FLBookmarkThumbnailDirectory")
        .adopts("OBFetchedResultsControllerDelegate")
        .ivar("_fetchedResultsController", &C::_fetchedResultsController)
        .ivar("_noBookmarksView", &C::_noBookmarksView)
        .exposed("controllerDidChangeContent:", &C::controllerDidChangeContent)
        .dispatched("numberOfCellsInGridView:", &C::impl_numberOfCellsInGridView)
        .dispatched("locationAtIndex:", &C::impl_locationAtIndex)
        .dispatched("indexForLocation:", &C::impl_indexForLocation)
        .dispatched("pageNumberForCellIndex:", &C::impl_pageNumberForCellIndex)
        .dispatched("leftPageNumberAtIndex:", &C::impl_leftPageNumberAtIndex)
        .dispatched("rightPageNumberAtIndex:", &C::impl_rightPageNumberAtIndex)
        .dispatched("configureCell:atIndex:", &C::impl_configureCell_atIndex)
        .dispatched("reloadData", &C::impl_reloadData)
        .dispatched("releaseViews", &C::impl_releaseViews);
}
