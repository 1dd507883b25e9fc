/*
 * Shows a book's pages or spreads as a grid of thumbnails, with pictures supplied by a weakly held
 * delegate. Layout passes size the cells from the view's bounds; the grid then asks for cells,
 * which are reused or made and filled with page number, title and picture. When a picture arrives
 * later, or a scroll settles, the visible cells concerned are filled again by the same path. Taps
 * and presses are turned into a location and handed on. The grid exists only between loading and
 * releasing the views, so methods that use it test for it first.
 */
#include "app/reader/thumbnails/FLThumbnailDirectory.h"

#include "app/reader/bookmodel/FLLocation.h"
#include "app/reader/thumbnails/FLSpreadThumbnailDirectoryCell.h"
#include "app/reader/thumbnails/FLThumbnailGeometry.h"
#include "platform/core/OBAssociation.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/vxcommoncore/VXDevice.h"
#include "platform/ui/UXLayoutGuide.h"
#include "platform/ui/UXPreviewingContext.h"
#include "platform/ui/UXTraitCollection.h"
#include "platform/ui/UXViewControllerTransitionCoordinator.h"

#include <cmath>

OB_REGISTERS(FLThumbnailDirectory);

namespace {
constexpr int64_t NF = FLThumbnailNotFound;
// The location a press preview was made for, kept on the preview's controller.
const char previewLocationKey = 0;
}  // namespace

// The grid is reference counted and may outlive this object, so its pointers back here are cleared
// first.
FLThumbnailDirectory::~FLThumbnailDirectory() {
    if (_gridView) {
        _gridView->setDelegate(nullptr);
        _gridView->setDataSource(nullptr);
    }
}

GFSize FLThumbnailDirectory::defaultCellSize() {
    const double width = isPad() ? FLThumbnailDirectoryCellWidth_Slabet : FLThumbnailDirectoryCellWidth_Palmet;
    // The height is rounded to a whole number in single precision; the width is taken as it
    // stands.
    return {width, std::round(float(width / defaultCellAspectRatio()))};
}

void FLThumbnailDirectory::impl_setDirectoryDelegate(OBObject* delegate) {
    // The thumbnail delegate changes only when storeDirectoryDelegate reports true, so the two
    // roles move together.
    if (storeDirectoryDelegate(delegate)) _thumbnailDelegate.set(delegate);
}

void FLThumbnailDirectory::setLayoutDirection(int64_t direction) {
    FLViewController::setLayoutDirection(direction);
    // A grid made later picks the direction up in impl_loadView, so setting it before the view
    // loads is not lost.
    if (_gridView) _gridView->setLayoutDirection(direction);
}

// --- View -----------------------------------------------------------------------------------------------

void FLThumbnailDirectory::impl_loadView() {
    _gridView = VXGridView::make();
    _gridView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    _gridView->setDelegate(this);
    _gridView->setDataSource(this);
    _gridView->setLayoutDirection(layoutDirection());
    // The grid is the source view, so press points arrive in the grid's coordinates and can be
    // hit-tested on it directly.
    _previewingContext = registerForPreviewingWithDelegate_sourceView(this, _gridView.get());
    setView(_gridView.get());
}

void FLThumbnailDirectory::impl_releaseViews() {
    obSendSuper<void>(this, obClassOf<FLDirectoryContent>(), OB_SEL("releaseViews"));
    // The previewing context is unregistered while the grid it was registered with is still held;
    // the grid is let go last, after its delegate and data source are cleared.
    if (_previewingContext) unregisterForPreviewingWithContext(_previewingContext.get());
    _previewingContext = nullptr;
    if (_gridView) {
        _gridView->setDelegate(nullptr);
        _gridView->setDataSource(nullptr);
    }
    _gridView = nullptr;
}

void FLThumbnailDirectory::impl_viewWillLayoutSubviews() {
    obSendSuper<void>(this, obClassOf<FLDirectoryContent>(), OB_SEL("viewWillLayoutSubviews"));
    // The bounds, layout guide and size class can differ from one pass to the next, so the metrics
    // are worked out afresh each time.
    adjustGridMetrics();
}

void FLThumbnailDirectory::impl_viewWillAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<FLDirectoryContent>(), OB_SEL("viewWillAppear:"), animated);
    // Cells are filled again on each appearance, which picks up changes made while the directory
    // was off screen.
    reloadData();
    if (_gridView) _gridView->flashScrollIndicators();
}

void FLThumbnailDirectory::impl_viewDidAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<FLDirectoryContent>(), OB_SEL("viewDidAppear:"), animated);
    if (_gridView) _gridView->flashScrollIndicators();
}

void FLThumbnailDirectory::impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator) {
    auto* c = dynamic_cast<UXViewControllerTransitionCoordinator*>(coordinator);
    const double duration = c ? c->transitionDuration() : 0;
    // A duration above zero implies a coordinator, so this preparation is always matched by the
    // animation and cleanup registered below. It runs before super hears of the new size. Without
    // a duration nothing is prepared and the method returns early.
    if (_gridView && duration > 0) _gridView->prepareToRotate();
    obSendSuper<void>(this, obClassOf<FLDirectoryContent>(), OB_SEL("viewWillTransitionToSize:withTransitionCoordinator:"), size,
                      coordinator);
    if (!c || !(duration > 0)) return;
    // The blocks hold the grid weakly because the views may be released before the transition
    // ends; each then does nothing.
    Weak<VXGridView> grid(_gridView.get());
    c->animateAlongsideTransition_completion(
        [grid, duration](UXViewControllerTransitionCoordinatorContext*) {
            if (Ref<VXGridView> g = grid.lock()) g->performRotationWithDuration(duration);
        },
        [grid](UXViewControllerTransitionCoordinatorContext*) {
            Ref<VXGridView> g = grid.lock();
            if (!g) return;
            // The final cleanup and layout take effect at once instead of starting a second
            // animation after the rotation.
            UXView::performWithoutAnimation([&] {
                g->cleanupAfterRotation();
                g->layoutSubviews();
            });
        });
}

// --- Metrics --------------------------------------------------------------------------------------------

int64_t FLThumbnailDirectory::pNumColumnsForSize(GFSize size) {
    // Wide pages (ratio above 1) and spreads start from 2 columns, other pages from 3. A size at
    // least as wide as it is high adds one, and so does a large view. With upright pages, 1024 by
    // 768 gives 4, 1366 by 1024 gives 5, and 1024 by 1366 gives 4.
    int64_t columns = _showSpreads ? 2 : (_cellAspectRatio > 1 ? 2 : 3);
    if (size.height > 0 && !(size.width / size.height < 1)) ++columns;
    // Once the view is loaded, the large-view test reads its present bounds, while the shape test
    // above uses the size passed in. The two can differ when a caller asks about a size the view
    // does not have yet.
    const GFSize b = isViewLoaded() ? view()->bounds().size : size;
    if (b.width > 1024 || (b.width == 1024 && b.height > 1024)) ++columns;
    return columns;
}

void FLThumbnailDirectory::adjustGridMetrics() {
    if (!_gridView) return;
    Ref<UXTraitCollection> traits = traitCollection();
    const bool compact = traits && traits->horizontalSizeClass() == UXUserInterfaceSizeClassCompact;
    // One value serves as side margin, bottom margin and gap between cells, so the width sum below
    // uses it throughout.
    const GFFloat s = compact ? 16 : 32;
    const GFFloat top = s + (topLayoutGuide() ? topLayoutGuide()->length() : 0) + 48;
    // Set only on a change: each layout pass runs this, and a setting that lays the grid out again would loop.
    const GFEdgeInsets inset{top, s, s, s}, indicators{48, 0, 0, 0};
    if (!GFEdgeInsetsEqualToEdgeInsets(_gridView->gridInset(), inset)) _gridView->setGridInset(inset);
    if (!GFEdgeInsetsEqualToEdgeInsets(_gridView->scrollIndicatorInsets(), indicators)) _gridView->setScrollIndicatorInsets(indicators);
    if (_gridView->minimumGridSpacing() != GFSize{s, s}) _gridView->setMinimumGridSpacing({s, s});
    const GFRect b = view()->bounds();
    const GFFloat available = b.size.width - 2 * s;
    const int64_t n = pNumColumnsForSize(b.size);
    // Takes both margins and the gaps between columns off the width and shares out the rest. A
    // compact width of 375 with 3 columns gives 343 available, less 32 for two gaps, or 103 each
    // after rounding down; rounding up could make the row wider than the space. If the margins use
    // up the whole width, as with empty bounds, the previous cell width stays.
    if (available > 0 && n > 0) {
        _cellWidth = std::floor((available - s * GFFloat(n - 1)) / GFFloat(n));
        if (_gridView->cellSize() != cellSize()) _gridView->setCellSize(cellSize());
    }
}

GFSize FLThumbnailDirectory::cellSize() const {
    // A spread cell holds two pages side by side, each half as wide, so its height is halved too.
    // For a cell width of 216 and a page ratio of 0.75 the height is 288 for a single page and 144
    // for a spread, whose pages are then 108 by 144. A ratio of zero or less is not divided by;
    // the height starts from the width instead.
    double height = _cellAspectRatio > 0 ? _cellWidth / _cellAspectRatio : _cellWidth;
    if (_showSpreads) height /= 2;
    return {std::ceil(_cellWidth), std::ceil(height)};
}

GFSize FLThumbnailDirectory::imageSize() const {
    const bool pad = isPad();
    // Pictures are requested at a fixed width per kind of device, not at the current cell width,
    // so a change in the number of columns does not alter the requested size.
    double width = _showSpreads ? (pad ? FLThumbnailDirectoryCellSpreadWidth_Slabet : FLThumbnailDirectoryCellSpreadWidth_Palmet)
                                : (pad ? FLThumbnailDirectoryCellWidth_Slabet : FLThumbnailDirectoryCellWidth_Palmet);
    double height = _cellAspectRatio > 0 ? width / _cellAspectRatio : width;
    // The width constant covers a whole spread, but the picture is of one page. Halving both sides
    // keeps the page's ratio.
    if (_showSpreads) {
        width /= 2;
        height /= 2;
    }
    return {std::ceil(width), std::ceil(height)};
}

const OBClass* FLThumbnailDirectory::cellClass() const {
    return _showSpreads ? obClassOf<FLSpreadThumbnailDirectoryCell>() : obClassOf<FLThumbnailDirectoryCell>();
}

// --- Cells ----------------------------------------------------------------------------------------------

Ref<UXImage> FLThumbnailDirectory::thumbnailForPageNumber_size(int64_t page, GFSize size) {
    // Without a live delegate there is no picture. The directory passes itself as the context, the
    // same one updateVisibleArtwork uses to cancel its requests.
    auto d = _thumbnailDelegate.lock();
    return d ? d->thumbnailDirectory_thumbnailForPage_size_context(this, page, size, this) : nullptr;
}

// Writes each value on every call, because a reused cell still carries those of its former page.
// NF, as for a spread side without a page, gets an empty title, but the delegate is still asked
// for a picture with that number.
void FLThumbnailDirectory::fillPageView(FLPageThumbnailView* view, int64_t page) {
    view->setPageNumber(uint64_t(page));
    view->setPageTitle(page == NF ? std::string() : pageTitleForPageNumber(page));
    view->setImage(thumbnailForPageNumber_size(page, imageSize()));
    view->setShowsPageNumber(true);
}

void FLThumbnailDirectory::configureSpreadCell(FLThumbnailDirectoryCell* cell, int64_t index) {
    // A cell of the single-page kind is left as it is.
    auto* spreadCell = dynamic_cast<FLSpreadThumbnailDirectoryCell*>(cell);
    if (!spreadCell) return;
    FLSpreadThumbnailView* spread = spreadCell->spreadView();
    spread->setHidesSpine(_hidesSpine);
    fillPageView(spread->leftPageView(), leftPageNumberAtIndex(index));
    fillPageView(spread->rightPageView(), rightPageNumberAtIndex(index));
    spread->setNeedsLayout();
    cell->setNeedsLayout();
}

void FLThumbnailDirectory::impl_configureCell_atIndex(FLThumbnailDirectoryCell* cell, int64_t index) {
    if (!cell) return;
    if (_showSpreads) {
        configureSpreadCell(cell, index);
        return;
    }
    fillPageView(cell->pageView(), pageNumberForCellIndex(index));
    cell->setNeedsLayout();
}

VXGridViewCell* FLThumbnailDirectory::gridView_cellForIndex(VXGridView* grid, int64_t index) {
    auto* cell = dynamic_cast<FLThumbnailDirectoryCell*>(grid->dequeueReusableCell());
    // A pooled cell of the other kind (spreads were switched) is not reused.
    if (cell && cell->obClass() != cellClass()) cell = nullptr;
    // Owns a new cell until the grid takes it as a subview. The raw pointer returned at the end
    // relies on that, since this reference ends with the method.
    Ref<FLThumbnailDirectoryCell> made;
    if (!cell) {
        const GFRect frame{{0, 0}, cellSize()};
        made = _showSpreads ? Ref<FLThumbnailDirectoryCell>(FLSpreadThumbnailDirectoryCell::make(frame))
                            : FLThumbnailDirectoryCell::make(frame);
        cell = made.get();
    }
    // A new cell lives in the grid from here, which installs it.
    if (made) grid->addSubview(made.get());
    configureCell_atIndex(cell, index);
    return cell;
}

void FLThumbnailDirectory::reloadCellAtIndex(int64_t index) {
    if (!_gridView) return;
    // Cells off screen need no work here: gridView_cellForIndex fills them when the grid next asks
    // for them.
    if (auto* cell = dynamic_cast<FLThumbnailDirectoryCell*>(_gridView->visibleCellForIndex(index))) configureCell_atIndex(cell, index);
}

void FLThumbnailDirectory::impl_reloadData() {
    if (_gridView) _gridView->reloadData();
}

bool FLThumbnailDirectory::cell_matchesPageNumber(FLThumbnailDirectoryCell* cell, int64_t page) {
    if (!cell) return false;
    // A spread matches on either side. The number is compared unsigned, as fillPageView stored it.
    if (auto* spread = dynamic_cast<FLSpreadThumbnailDirectoryCell*>(cell))
        return spread->spreadView()->leftPageView()->pageNumber() == uint64_t(page) ||
               spread->spreadView()->rightPageView()->pageNumber() == uint64_t(page);
    return cell->pageView()->pageNumber() == uint64_t(page);
}

void FLThumbnailDirectory::setThumbnail_forPage(UXImage* image, int64_t page) {
    // NF is turned away because a page view filled without a page stores that number and would
    // match.
    if (!image || !_gridView || page == NF) return;
    for (const Ref<VXGridViewCell>& visible : _gridView->visibleCells()) {
        auto* cell = dynamic_cast<FLThumbnailDirectoryCell*>(visible.get());
        if (!cell || !cell_matchesPageNumber(cell, page)) continue;
        const int64_t index = _gridView->indexForCell(cell);
        // The image passed in is not set directly. Configuring the cell asks the delegate again,
        // so the delegate must already be able to supply the new picture when this is called. A
        // cell the grid no longer gives an index for is skipped.
        if (index != NF && index >= 0) configureCell_atIndex(cell, index);
        return;
    }
}

void FLThumbnailDirectory::updateVisibleArtwork() {
    if (!_gridView) return;
    // Old requests are cancelled before the visible cells ask again; the other way round, the new
    // requests would be cancelled too. This also drops work for cells that have scrolled away.
    if (auto d = _thumbnailDelegate.lock()) d->thumbnailDirectory_cancelPreviousRenderRequestsWithContext(this, this);
    const OBRange visible = _gridView->rangeOfVisibleCells();
    // With no visible cells the range has no location to count from, and the cancelling above is
    // all that happens. Otherwise location 12 and length 9 refresh cells 12 to 20.
    if (visible.location == OBNotFound) return;
    for (uint64_t i = visible.location; i < visible.location + visible.length; ++i) reloadCellAtIndex(int64_t(i));
}

void FLThumbnailDirectory::scrollViewDidScroll(UXScrollView* scrollView) {
    // Moves under a finger or while coasting are passed over, so pictures are not cancelled and
    // requested again at each step. What remains are moves such as scrollToLocation's.
    if (!scrollView || scrollView->isDragging() || scrollView->isDecelerating()) return;
    // Only a scroll that moved: a refresh lays the cells out again, which must not refresh once more.
    const GFPoint offset = scrollView->contentOffset();
    if (_artworkOffset && *_artworkOffset == offset) return;
    // Stored before the refresh, so a scroll callback raised from within it finds the same offset
    // and stops. The first call has no stored offset and goes through.
    _artworkOffset = offset;
    updateVisibleArtwork();
}

void FLThumbnailDirectory::gridView_didSelectItemAtIndex(VXGridView*, int64_t index) {
    didSelectLocation(locationAtIndex(index).get());
}

void FLThumbnailDirectory::scrollToLocation(FLLocation* location) {
    if (!_gridView || !location) return;
    const int64_t index = indexForLocation(location);
    if (index == NF || index < 0) return;
    // Jumps without animation, so the cells on the way are not scrolled through.
    _gridView->scrollToCellAtIndex_animated(index, false);
}

GFRect FLThumbnailDirectory::frameForThumbnailAtLocation(FLLocation* location) {
    if (!_gridView || !location) return GFRectNull;
    const int64_t index = indexForLocation(location);
    // A location without a cell answers the null rectangle, which a caller can tell from a real
    // frame at the origin.
    if (index == NF || index < 0) return GFRectNull;
    return _gridView->convertRect_toView(_gridView->rectForCellAtIndex(index), view());
}

// --- Press previews -----------------------------------------------------------------------------------------

Ref<UXViewController> FLThumbnailDirectory::previewingContext_viewControllerForLocation(UXPreviewingContext* context,
                                                                                        GFPoint point) {
    if (!_gridView) return nullptr;
    UXView* hit = _gridView->hitTest_withEvent(point, nullptr);
    FLThumbnailDirectoryCell* cell = nullptr;
    // The hit is usually a view inside a cell, so the search climbs the superviews until it meets
    // the cell. A press between cells climbs to the top without finding one and gives no preview.
    for (UXView* v = hit; v && !cell; v = v->superview()) cell = dynamic_cast<FLThumbnailDirectoryCell*>(v);
    if (!cell) return nullptr;
    // The cell is a direct subview of the grid, so its frame is already in the source view's
    // coordinates.
    if (context) context->setSourceRect(cell->frame());
    Ref<FLLocation> location = locationAtIndex(_gridView->indexForCell(cell));
    Ref<OBObject> reader = heldDirectoryDelegate();
    static const OBSel sel = obSel("directoryContent:previewViewControllerForLocation:");
    // Previewing is optional for the directory's delegate: one that does not respond to the
    // selector simply yields no preview.
    if (!location || !reader || !obRespondsToSelector(reader.get(), sel)) return nullptr;
    Ref<UXViewController> preview =
        obSend<Ref<UXViewController>>(reader.get(), sel, static_cast<OBObject*>(this), location.get());
    // A copy travels with the preview, so committing it opens the place that was pressed even if
    // the grid has been reloaded or scrolled meanwhile.
    if (preview) obSetAssociatedObject(preview.get(), &previewLocationKey, OBValue(location->copy()), OBAssociationPolicy::Copy);
    return preview;
}

void FLThumbnailDirectory::previewingContext_commitViewController(UXPreviewingContext*, UXViewController* controller) {
    static const OBSel sel = obSel("directoryContent:wantsToCommitPreviewController:forLocation:");
    Ref<OBObject> reader = heldDirectoryDelegate();
    if (!controller || !reader || !obRespondsToSelector(reader.get(), sel)) return;
    // Read back under the same key that the preview was tagged with; the grid is not consulted
    // again.
    Ref<FLLocation> location = obGetAssociatedObject(controller, &previewLocationKey).objectAs<FLLocation>();
    obSend<void>(reader.get(), sel, static_cast<OBObject*>(this), controller, location.get());
}

void FLThumbnailDirectory::obRegister(OBRegistry& r) {
    using C = FLThumbnailDirectory;
    // The selector strings are what callers send by, so they must match exactly: "releaseViews"
    // and "viewWillAppear:", for instance, are the names the overrides here also send on to super.
    // A renamed method needs its string kept or changed everywhere it is sent.
    r.def<C, FLDirectoryContent>("FLThumbnailDirectory")
        .adopts("VXGridViewDelegate")
        .adopts("VXGridViewDataSource")
        .adopts("UXViewControllerPreviewingDelegate")
        .ivar("_gridView", &C::_gridView)
        .ivar("_previewingContext", &C::_previewingContext)
        .ivar("_cellAspectRatio", &C::_cellAspectRatio)
        .ivar("_showSpreads", &C::_showSpreads)
        .ivar("_hidesSpine", &C::_hidesSpine)
        .ivar("_cellWidth", &C::_cellWidth)
        .exposed("gridView", &C::gridView)
        .property("cellAspectRatio", &C::cellAspectRatio, &C::setCellAspectRatio)
        .property("showSpreads", &C::showSpreads, &C::setShowSpreads)
        .property("hidesSpine", &C::hidesSpine, &C::setHidesSpine)
        .exposed("cellWidth", &C::cellWidth)
        .exposed("setLayoutDirection:", &C::setLayoutDirection)
        .exposed("reloadCellAtIndex:", &C::reloadCellAtIndex)
        .exposed("scrollToLocation:", &C::scrollToLocation)
        .exposed("frameForThumbnailAtLocation:", &C::frameForThumbnailAtLocation)
        .exposed("setThumbnail:forPage:", &C::setThumbnail_forPage)
        .exposed("thumbnailForPageNumber:size:", &C::thumbnailForPageNumber_size)
        .exposed("cell:matchesPageNumber:", &C::cell_matchesPageNumber)
        .exposed("updateVisibleArtwork", &C::updateVisibleArtwork)
        .exposed("pNumColumnsForSize:", &C::pNumColumnsForSize)
        .exposed("adjustGridMetrics", &C::adjustGridMetrics)
        .exposed("cellSize", &C::cellSize)
        .exposed("imageSize", &C::imageSize)
        .exposed("gridView:cellForIndex:", &C::gridView_cellForIndex)
        .exposed("gridView:numberOfColumnsForSize:", &C::gridView_numberOfColumnsForSize)
        .exposed("gridView:didSelectItemAtIndex:", &C::gridView_didSelectItemAtIndex)
        .exposed("scrollViewDidScroll:", &C::scrollViewDidScroll)
        .exposed("scrollViewDidEndDecelerating:", &C::scrollViewDidEndDecelerating)
        .exposed("previewingContext:viewControllerForLocation:", &C::previewingContext_viewControllerForLocation)
        .exposed("previewingContext:commitViewController:", &C::previewingContext_commitViewController)
        .dispatched("locationAtIndex:", &C::impl_noLocation)
        .dispatched("indexForLocation:", &C::impl_notFoundForLocation)
        .dispatched("pageNumberForCellIndex:", &C::impl_notFoundForIndex)
        .dispatched("leftPageNumberAtIndex:", &C::impl_notFoundForIndex)
        .dispatched("rightPageNumberAtIndex:", &C::impl_notFoundForIndex)
        .dispatched("numberOfCellsInGridView:", &C::impl_noCells)
        .dispatched("configureCell:atIndex:", &C::impl_configureCell_atIndex)
        .dispatched("reloadData", &C::impl_reloadData)
        .dispatched("setDirectoryDelegate:", &C::impl_setDirectoryDelegate)
        .dispatched("loadView", &C::impl_loadView)
        .dispatched("releaseViews", &C::impl_releaseViews)
        .dispatched("viewWillLayoutSubviews", &C::impl_viewWillLayoutSubviews)
        .dispatched("viewWillAppear:", &C::impl_viewWillAppear)
        .dispatched("viewDidAppear:", &C::impl_viewDidAppear)
        .dispatched("viewWillTransitionToSize:withTransitionCoordinator:", &C::impl_viewWillTransitionToSize);
}
