#pragma once
// A grid of page thumbnails in a reader's directory (every page, or the
// bookmarked ones): one cell per page, or per two-page spread, on the library
// grid. It sizes its columns and cells by the view and the device, asks the
// reader for each thumbnail at one fixed size, and asks again for the visible
// cells only when scrolling stops. Late images come back through
// setThumbnail:forPage: and refresh only a visible cell that shows the page.

#include "app/library/gridview/VXGridView.h"
#include "app/library/gridview/VXGridViewDataSource.h"
#include "app/library/gridview/VXGridViewDelegate.h"
#include "app/reader/pageturning/FLDirectoryContent.h"
#include "app/reader/thumbnails/FLThumbnailDirectoryCell.h"
#include "app/reader/thumbnails/FLThumbnailDirectoryDelegate.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/ui/UXViewControllerPreviewingDelegate.h"

#include <optional>


class UXPreviewingContext;

inline constexpr double FLThumbnailDirectoryDefaultAspectRatio = 0.75;
inline constexpr double FLThumbnailDirectoryCellWidth_Slabet = 239;
inline constexpr double FLThumbnailDirectoryCellWidth_Palmet = 99;
inline constexpr double FLThumbnailDirectoryCellSpreadWidth_Slabet = 368;
inline constexpr double FLThumbnailDirectoryCellSpreadWidth_Palmet = 150;

class FLThumbnailDirectory : public FLDirectoryContent,
                             public VXGridViewDelegate,
                             public VXGridViewDataSource,
                             public UXViewControllerPreviewingDelegate {
public:
    FLThumbnailDirectory() = default;
    ~FLThumbnailDirectory() override;

    static double defaultCellAspectRatio() { return FLThumbnailDirectoryDefaultAspectRatio; }
    // The single-page image width of the device and its height at the default ratio (239 × 319, 99 × 132).
    static GFSize defaultCellSize();

    VXGridView* gridView() const noexcept { return _gridView.get(); }
    double cellAspectRatio() const noexcept { return _cellAspectRatio; }
    void setCellAspectRatio(double ratio) { _cellAspectRatio = ratio; }
    bool showSpreads() const noexcept { return _showSpreads; }
    void setShowSpreads(bool show) { _showSpreads = show; }
    bool hidesSpine() const noexcept { return _hidesSpine; }
    void setHidesSpine(bool hides) { _hidesSpine = hides; }
    double cellWidth() const noexcept { return _cellWidth; }
    // The base stores it; the grid lays pages out right to left for a non-zero one.
    void setLayoutDirection(int64_t direction);

    // Hooks the subclasses answer (dispatched); none, the not-found value or 0 here.
    Ref<FLLocation> locationAtIndex(int64_t index) { return obSend<Ref<FLLocation>>(this, OB_SEL("locationAtIndex:"), index); }
    int64_t indexForLocation(FLLocation* location) { return obSend<int64_t>(this, OB_SEL("indexForLocation:"), location); }
    int64_t pageNumberForCellIndex(int64_t index) { return obSend<int64_t>(this, OB_SEL("pageNumberForCellIndex:"), index); }
    int64_t leftPageNumberAtIndex(int64_t index) { return obSend<int64_t>(this, OB_SEL("leftPageNumberAtIndex:"), index); }
    int64_t rightPageNumberAtIndex(int64_t index) { return obSend<int64_t>(this, OB_SEL("rightPageNumberAtIndex:"), index); }
    void configureCell_atIndex(FLThumbnailDirectoryCell* cell, int64_t index) {
        obSend<void>(this, OB_SEL("configureCell:atIndex:"), cell, index);
    }
    void reloadData() { obSend<void>(this, OB_SEL("reloadData")); }

    void reloadCellAtIndex(int64_t index);
    void scrollToLocation(FLLocation* location);
    // In the directory's view; the null rectangle when the location has no cell.
    GFRect frameForThumbnailAtLocation(FLLocation* location);
    void setThumbnail_forPage(UXImage* image, int64_t page);
    Ref<UXImage> thumbnailForPageNumber_size(int64_t page, GFSize size);
    // Whether the cell shows the page, on either side of a spread.
    bool cell_matchesPageNumber(FLThumbnailDirectoryCell* cell, int64_t page);
    void updateVisibleArtwork();

    int64_t pNumColumnsForSize(GFSize size);
    void adjustGridMetrics();
    GFSize cellSize() const;
    GFSize imageSize() const;
    const OBClass* cellClass() const;

    // The grid's data source and delegate.
    int64_t numberOfCellsInGridView(VXGridView* grid) override {
        return obSend<int64_t>(this, OB_SEL("numberOfCellsInGridView:"), static_cast<OBObject*>(grid));
    }
    VXGridViewCell* gridView_cellForIndex(VXGridView* grid, int64_t index) override;
    int64_t gridView_numberOfColumnsForSize(VXGridView*, GFSize size) override { return pNumColumnsForSize(size); }
    void gridView_didSelectItemAtIndex(VXGridView*, int64_t index) override;
    void scrollViewDidScroll(UXScrollView* scrollView) override;
    void scrollViewDidEndDecelerating(UXScrollView*) override { updateVisibleArtwork(); }
    Ref<UXViewController> previewingContext_viewControllerForLocation(UXPreviewingContext* context, GFPoint point) override;
    void previewingContext_commitViewController(UXPreviewingContext* context, UXViewController* controller) override;

    static void obRegister(OBRegistry&);

protected:
    const OBWeakDelegate<FLThumbnailDirectoryDelegate>& thumbnailDelegate() const noexcept { return _thumbnailDelegate; }
    void impl_releaseViews();
    void impl_reloadData();
    void impl_configureCell_atIndex(FLThumbnailDirectoryCell* cell, int64_t index);
    void impl_viewWillAppear(bool animated);
    // A page view filled for the page: its number, title and thumbnail at the image size.
    void fillPageView(FLPageThumbnailView* view, int64_t page);

private:
    void impl_setDirectoryDelegate(OBObject* delegate);
    void impl_loadView();
    void impl_viewWillLayoutSubviews();
    void impl_viewDidAppear(bool animated);
    void impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator);
    Ref<FLLocation> impl_noLocation(int64_t) { return nullptr; }
    int64_t impl_notFoundForLocation(FLLocation*) { return NotFoundPage; }
    int64_t impl_notFoundForIndex(int64_t) { return NotFoundPage; }
    int64_t impl_noCells(OBObject*) { return 0; }
    void configureSpreadCell(FLThumbnailDirectoryCell* cell, int64_t index);

    Ref<VXGridView> _gridView;
    Ref<UXPreviewingContext> _previewingContext;
    OBWeakDelegate<FLThumbnailDirectoryDelegate> _thumbnailDelegate;
    double _cellAspectRatio = FLThumbnailDirectoryDefaultAspectRatio;
    bool _showSpreads = false;
    bool _hidesSpine = false;
    double _cellWidth = 0;
    std::optional<GFPoint> _artworkOffset;
};
