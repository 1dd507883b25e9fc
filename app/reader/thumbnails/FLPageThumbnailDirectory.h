#pragma once
// The grid of every page of a fixed-layout book (or of every spread, the
// first page alone), with a ribbon on each bookmarked page. The bookmarks
// are fetched while the grid shows and followed as they change.

#include "app/reader/thumbnails/FLThumbnailDirectory.h"
#include "platform/persist/OBFetchedResultsController.h"

#include <set>


class FLPageThumbnailDirectory : public FLThumbnailDirectory, public OBFetchedResultsControllerDelegate {
public:
    FLPageThumbnailDirectory() = default;
    ~FLPageThumbnailDirectory() override;
    static Ref<FLPageThumbnailDirectory> make() { return makeController<FLPageThumbnailDirectory>(); }

    int64_t pageCount() const noexcept { return _pageCount; }
    // A not-found count is no pages.
    void setPageCount(int64_t count);
    int64_t numberOfCells() const;
    int64_t indexForPageNumber(int64_t page) const;
    OBFetchedResultsController* annotationsFetchedResultsController() const noexcept { return _annotationsFRC.get(); }
    // Whether a fetched bookmark lies on the cell's page (or either page of its spread).
    bool hasBookmarkAtIndex(int64_t index);

    void controller_didChangeObject_atIndexPath_forChangeType_newIndexPath(OBFetchedResultsController* controller,
                                                                          OBObject* object, OBIndexPath*, uint64_t,
                                                                          OBIndexPath*) override;
    void controllerDidChangeContent(OBFetchedResultsController* controller) override;

    static void obRegister(OBRegistry&);

private:
    int64_t impl_numberOfCellsInGridView(OBObject*) { return numberOfCells(); }
    int64_t impl_leftPageNumberAtIndex(int64_t index);
    int64_t impl_rightPageNumberAtIndex(int64_t index);
    int64_t impl_pageNumberForCellIndex(int64_t index);
    Ref<FLLocation> impl_locationAtIndex(int64_t index) { return locationForPageNumber(pageNumberForCellIndex(index)); }
    int64_t impl_indexForLocation(FLLocation* location) { return indexForPageNumber(pageNumberForLocation(location)); }
    void impl_configureCell_atIndex(FLThumbnailDirectoryCell* cell, int64_t index);
    void impl_viewWillAppear(bool animated);
    void impl_viewDidDisappear(bool animated);
    void startFetchingBookmarks();
    void stopFetchingBookmarks();
    void collectBookmarkedPages();

    int64_t _pageCount = 0;
    Ref<OBFetchedResultsController> _annotationsFRC;
    std::set<int64_t> _bookmarkedPages;
    std::set<int64_t> _changedPages;
};
