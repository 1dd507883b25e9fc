#pragma once
// The grid of a book's bookmarked pages, one cell each in the bookmarks'
// order, every cell with its ribbon; with no bookmarks it shows how to add
// one instead. It follows the bookmarks as they are added and removed.

#include "app/reader/pageturning/FLTOCBookmarksDescription.h"
#include "app/reader/thumbnails/FLThumbnailDirectory.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/persist/OBFetchedResultsController.h"

#include <vector>


class FLBookmarkThumbnailDirectory : public FLThumbnailDirectory, public OBFetchedResultsControllerDelegate {
public:
    FLBookmarkThumbnailDirectory() = default;
    ~FLBookmarkThumbnailDirectory() override;
    static Ref<FLBookmarkThumbnailDirectory> make() { return makeController<FLBookmarkThumbnailDirectory>(); }

    // Made on first use, fetched at once.
    OBFetchedResultsController* fetchedResultsController();
    const std::vector<Ref<DXAnnotation>>& bookmarks();
    // The empty view while there are no bookmarks, else none.
    FLTOCBookmarksDescription* noBookmarksView() const noexcept { return _noBookmarksView.get(); }

    void controllerDidChangeContent(OBFetchedResultsController*) override { reloadData(); }

    static void obRegister(OBRegistry&);

private:
    int64_t impl_numberOfCellsInGridView(OBObject*) { return int64_t(bookmarks().size()); }
    Ref<FLLocation> impl_locationAtIndex(int64_t index);
    int64_t impl_indexForLocation(FLLocation* location);
    int64_t impl_pageNumberForCellIndex(int64_t index) { return pageNumberForLocation(locationAtIndex(index).get()); }
    int64_t impl_leftPageNumberAtIndex(int64_t index);
    int64_t impl_rightPageNumberAtIndex(int64_t index);
    int64_t evenPageAtIndex(int64_t index);
    int64_t oddPageAtIndex(int64_t index);
    void impl_configureCell_atIndex(FLThumbnailDirectoryCell* cell, int64_t index);
    void impl_reloadData();
    void impl_releaseViews();
    Ref<FLTOCBookmarksDescription> makeNoBookmarksView();

    Ref<OBFetchedResultsController> _fetchedResultsController;
    std::vector<Ref<DXAnnotation>> _bookmarks;
    bool _bookmarksCurrent = false;
    Ref<FLTOCBookmarksDescription> _noBookmarksView;
};
