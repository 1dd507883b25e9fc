/*
 * Runs the bookshelf screen: covers in a scrolling grid, shelves drawn behind them, and a header
 * above the covers when the collection is a series. Books come from section 0 of the data source,
 * whose row numbers serve directly as grid cell indexes. Library changes arrive as a batch that
 * opens and closes a grid update, while a new search or a fresh appearance refetches and reloads.
 * Sizes come from one configuration object that is invalidated when the size or traits change;
 * i_layoutBookshelfWithSize turns it into grid insets and background heights, so the drawn shelves
 * stay lined up with the covers. Policy questions go to the delegate with a fallback answer.
 */
#include "app/library/bookshelf/FLLibraryBookshelfViewController.h"

#include "platform/ui/UXPreviewingContext.h"

#include "app/library/bookshelf/FLBookshelfCell.h"
#include "app/library/bookshelf/FLBookshelfCellSeries.h"
#include "app/library/booksviews/FLBookshelfDownloadStatuses.h"
#include "app/library/bookshelf/FLLibraryBookshelfBackgroundView.h"
#include "app/library/booksviews/FLLibraryBookshelfConfiguration.h"
#include "app/library/booksviews/FLLibraryAsset+FLBookshelf.h"
#include "app/library/gridview/VXGridView.h"
#include "app/library/gridview/VXGridViewCell.h"
#include "app/library/gridview/VXGridViewCell.h"
#include "app/mediacore/themes/UXViewController+VXTheme.h"
#include "app/mediacore/themes/VXThemdEdorahelf.h"
#include "app/mediacore/views/VXToolbar.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/fllibrary/FLAsset.h"
#include "platform/frameworks/fllibrary/FLCollection.h"
#include "platform/frameworks/fllibrary/FLLibraryAssetStatus.h"
#include "platform/frameworks/fllibrary/FLLibraryAssetStatusController.h"
#include "platform/frameworks/vxcommoncore/BCCoverCache.h"
#include "platform/frameworks/vxcommoncore/VXDevice.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXDelegateMessage.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXLayerTransition.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTransitionCoordinator.h"
#include "platform/ui/UXWindow.h"

#include <cmath>

OB_REGISTERS(FLLibraryBookshelfViewController);

namespace {
constexpr uint64_t kFlexibleSize = UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight;

// Compares two rectangles with a tolerance of 0.01 per component, so rounding noise such as 100
// against 100.004 does not count as a change and set off another layout. A difference that comes
// out as NaN compares false and so also counts as no change.
bool differs(GFRect a, GFRect b) {
    return std::abs(a.origin.x - b.origin.x) >= 0.01 || std::abs(a.origin.y - b.origin.y) >= 0.01 ||
           std::abs(a.size.width - b.size.width) >= 0.01 || std::abs(a.size.height - b.size.height) >= 0.01;
}

// The test driver of test runs, by name: none outside them.
void tellTestDriver(const char* selector, OBObject* controller) {
    // The class is looked up by name at run time, so nothing here has to link against it. Each
    // step may come up empty (no class, no shared object, no such selector), and then the call
    // does nothing.
    OBClass* driver = obClassNamed("FLTestDriver");
    if (!driver) return;
    OBValue shared = obSendBoxed(driver, obSel("shared"));
    if (Ref<OBObject> d = shared.object(); d && obRespondsToSelector(d.get(), obSel(selector)))
        obSendBoxed(d.get(), obSel(selector), {OBValue(Ref<OBObject>(controller))});
}
}  // namespace

// Starting from the null rectangle makes the first real header position seen while scrolling count
// as a change, so the delegate hears about it.
FLLibraryBookshelfViewController::FLLibraryBookshelfViewController() : _seriesHeaderPreviousVisibleRect(GFRectNull) {}

// Undoes the registrations that outlive a single appearance of the screen, then drops the views.
// The cover observer is normally gone by now, since impl_viewWillDisappear removes it; this
// catches a controller destroyed without that call.
FLLibraryBookshelfViewController::~FLLibraryBookshelfViewController() {
    if (_coverCacheObserver) OBNotificationCenter::defaultCenter()->removeObserver(_coverCacheObserver.get());
    if (_previewer) unregisterForPreviewingWithContext(_previewer.get());
    impl_releaseViews();
}

Ref<FLLibraryBookshelfViewController> FLLibraryBookshelfViewController::makeWithCollectionID_library(const std::string& collectionID,
                                                                                                   FLLibrary* library) {
    // The base class factory picks the concrete class from the type number, and 0 has to keep
    // yielding this class, because the result is cast to it.
    return obCast<FLLibraryBookshelfViewController>(
        FLLibraryBooksViewController::booksViewControllerWithType_collectionID_library(0, collectionID, library));
}

// --- Access ------------------------------------------------------------------------------------------------

VXGridView* FLLibraryBookshelfViewController::gridView() {
    // Loads the view first, so a caller from outside gets a grid even before the shelf is shown.
    // Code in this class mostly reads _gridView directly with a null check, which does not force
    // the view to load.
    loadViewIfNeeded();
    return _gridView.get();
}

FLLibraryBookshelfConfiguration* FLLibraryBookshelfViewController::configuration() {
    // Created on first use and then kept. Size and trait changes call invalidate() on this same
    // object instead of replacing it, which matters because series cells are built with a pointer
    // to it.
    if (!_configuration) _configuration = FLLibraryBookshelfConfiguration::initWithContext(this);
    return _configuration.get();
}

GFSize FLLibraryBookshelfViewController::coverArtDesiredSize() { return configuration()->coverSize(); }

BCCoverCache* FLLibraryBookshelfViewController::imageCache() {
    // Falls back to the shared cache when none was set. Setting null, or releasing the views,
    // therefore brings the shared cache back on the next call, and a custom cache has to be set
    // again after impl_releaseViews.
    if (!_imageCache) _imageCache = Ref<BCCoverCache>(BCCoverCache::sharedInstance());
    return _imageCache.get();
}

void FLLibraryBookshelfViewController::setImageCache(BCCoverCache* cache) { _imageCache = Ref<BCCoverCache>(cache); }

int64_t FLLibraryBookshelfViewController::bookCount() { return dataSource() ? int64_t(dataSource()->numberOfObjectsInSection(0)) : 0; }

Ref<FLLibraryAsset> FLLibraryBookshelfViewController::assetAtIndex(uint64_t index) {
    FLLibraryTableDataSource* source = dataSource();
    // Rejects an index past the end as well as a missing data source. The grid can still ask for a
    // row that has just left the library, so callers must expect null.
    if (!source || index >= source->numberOfObjectsInSection(0)) return nullptr;
    Ref<OBIndexPath> path = OBIndexPath::indexPathForRow_inSection(int64_t(index), 0);
    return source->objectAtIndexPath(path.get());
}

int64_t FLLibraryBookshelfViewController::indexOfAsset(FLLibraryAsset* asset) {
    FLLibraryTableDataSource* source = dataSource();
    Ref<OBIndexPath> path = source && asset ? source->indexPathForObject(asset) : nullptr;
    // A missing data source, a null asset and an asset that is not in the list all give the same
    // kNotFound answer.
    return path ? int64_t(path->row()) : VXGridView::kNotFound;
}

bool FLLibraryBookshelfViewController::isSeriesCollection() {
    FLCollection* c = collection();
    return c && c->isSeriesCollection();
}

GFFloat FLLibraryBookshelfViewController::bottomOfToolbar() {
    // Gives the y position where shelf content may start, in the coordinates the layout code uses
    // for the root view. With no delegate answering it is 0, and the shelf then begins at the very
    // top.
    return uxAskDelegate(delegateReference(), OB_SEL("bottomOfToolbarForLibraryBooksViewController:"), GFFloat(0),
                         [this](FLLibraryBooksViewControllerDelegate* d) { return d->bottomOfToolbarForLibraryBooksViewController(this); });
}

// --- Views ------------------------------------------------------------------------------------------------------

void FLLibraryBookshelfViewController::makeGridIfNeeded() {
    // The content view is made before the grid, because the grid takes its starting size from it.
    // The two checks are separate, so calling this again creates only what is absent.
    if (!_bookshelfContentView) {
        _bookshelfContentView = UXView::make(view()->bounds());
        _bookshelfContentView->setAutoresizingMask(kFlexibleSize);
    }
    if (_gridView) return;
    _gridView = VXGridView::make(_bookshelfContentView->bounds());
    _gridView->setAutoresizingMask(kFlexibleSize);
    // The grid calls back into this controller for both roles, so impl_releaseViews has to clear
    // both before the grid is let go.
    _gridView->setDelegate(this);
    _gridView->setDataSource(this);
    _gridView->setMultipleTouchEnabled(false);
    _gridView->setExclusiveTouch(true);
    _gridView->setTapAndHoldToReorder(true);
    _gridView->setDelaysContentTouches(false);
    _gridView->setTapToSelectMode(true);
    _gridView->setGrabTimerDelayEditing(0.5);
    _gridView->setGrabTimerDelayNotEditing(0.5);
    _bookshelfContentView->addSubview(_gridView.get());
}

void FLLibraryBookshelfViewController::impl_loadView() {
    const GFRect frame = UXScreen::mainScreen()->bounds();
    Ref<UXView> root = UXView::make(frame);
    root->setAutoresizingMask(kFlexibleSize);
    root->setBackgroundColor(UXColor::clearColor());
    // The root must be installed before makeGridIfNeeded, which reads view()->bounds() to size the
    // content view.
    setView(root.get());
    makeGridIfNeeded();
    _backgroundView = FLLibraryBookshelfBackgroundView::make(root->bounds());
    _backgroundView->setAutoresizingMask(kFlexibleSize);
    _backgroundView->setClipsToBounds(true);
    _backgroundView->setOpaque(false);
    _backgroundView->setTheme(obCast<VXThemdEdorahelf>(vx_bookshelfTheme(this)));
    // These two heights are starting values taken from the new grid, which is why the grid must
    // exist already. i_layoutBookshelfWithSize later replaces them with values from the
    // configuration.
    _backgroundView->setShelfHeight(_gridView->minimumGridSpacing().height);
    _backgroundView->setCellHeight(_gridView->cellSize().height);
    // Index 0 puts the background behind the content view added next, so the covers are drawn over
    // the shelves.
    root->insertSubview_atIndex(_backgroundView.get(), 0);
    root->addSubview(_bookshelfContentView.get());

    // The header starts hidden with an empty frame; _layoutSeriesHeader is run from the layout
    // passes. It is a subview of the grid, so it scrolls along with the covers.
    _seriesHeaderView = UXView::make(GFRectZero);
    _seriesHeaderView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth);
    _seriesHeaderView->setHidden(true);
    // Both labels get the same setup. Zero lines means no limit, so a long title or author wraps
    // instead of being cut off, and the header's height can then vary with the text.
    for (Ref<UXLabel>* label : {&_seriesTitleLabel, &_seriesAuthorLabel}) {
        *label = UXLabel::make();
        (*label)->setTextColor(UXColor::whiteColor());
        (*label)->setTextAlignment(UXTextAlignmentCenter);
        (*label)->setNumberOfLines(0);
        _seriesHeaderView->addSubview(label->get());
    }
    _gridView->addSubview(_seriesHeaderView.get());

    _toolbar = UXView::makeWithFrame<VXToolbar>(root->bounds());
    _toolbar->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleTopMargin);
    // Sized even though it starts hidden, because i_layoutBookshelfWithSize reads its height for
    // the bottom inset and for its position.
    _toolbar->sizeToFit();
    _toolbar->setItems({UXBarButtonItem::makeWithBarButtonSystemItem_target_action(UXBarButtonSystemItemSave, nullptr, OBSel())});
    _toolbar->setHidden(true);
    root->addSubview(_toolbar.get());
    setSearchViewOutsideLibraryView(true);
    // Comes last because it returns at once unless both the grid and the background exist.
    _updateFirstShelfTop();
}

void FLLibraryBookshelfViewController::impl_releaseViews() {
    // The base class releases its own views first. The implementation is called directly from the
    // destructor and through the "releaseViews" selector otherwise, so it has to cope with a grid
    // that is already gone.
    obSendSuper<void>(this, obClassOf<FLLibraryBooksViewController>(), OB_SEL("releaseViews"));
    if (_gridView) {
        // The grid may be kept alive by its superview after this reference is dropped. Clearing
        // the delegate and data source first stops it from calling a controller that has let go of
        // it or is being destroyed.
        _gridView->setDelegate(nullptr);
        _gridView->setDataSource(nullptr);
    }
    _gridView = nullptr;
    _bookshelfContentView = nullptr;
    _backgroundView = nullptr;
    _imageCache = nullptr;
}

GFRect FLLibraryBookshelfViewController::impl_frameEnvironmentBounds() {
    UXWindow* key = UXWindow::keyWindow();
    // Uses the key window, whose size can be smaller than the screen's, and falls back to the
    // screen while no window is key. The same function is registered for both the bounds and the
    // frame selector, so a change here affects both.
    return key ? key->bounds() : UXScreen::mainScreen()->bounds();
}

UXScrollView* FLLibraryBookshelfViewController::impl_i_libraryScrollView() { return _gridView.get(); }

void FLLibraryBookshelfViewController::impl_i_updateContentInsets(GFEdgeInsets insets) {
    if (!_gridView) return;
    // Content and scroll indicators get the same insets, so the indicator track covers just the
    // area where covers can be seen.
    _gridView->setContentInset(insets);
    _gridView->setScrollIndicatorInsets(insets);
}

GFFloat FLLibraryBookshelfViewController::impl_embeddedHeaderHeight() {
    const GFFloat base = obSendSuper<GFFloat>(this, obClassOf<FLLibraryBooksViewController>(), OB_SEL("embeddedHeaderHeight"));
    const bool pushedUp = uxAskDelegate(delegateReference(), OB_SEL("searchBarPushedUpForBooksViewController:"), false,
                                        [this](FLLibraryBooksViewControllerDelegate* d) { return d->searchBarPushedUpForBooksViewController(this); });
    // A search bar that has been pushed up takes no room, so the header counts as 0 then. Without
    // an answer from the delegate the base height stands.
    return pushedUp ? 0 : base;
}

UXView* FLLibraryBookshelfViewController::footerViewForGridView(VXGridView* grid) {
    const std::optional<std::string> text = footerText();
    // Null tells the grid there is no footer; an empty text is treated like a missing one, so no
    // blank label is added.
    if (!text || text->empty() || !grid) return nullptr;
    Ref<UXLabel> label = UXLabel::make();
    label->setText(*text);
    label->setFont(UXFont::systemFontOfSize(22));
    label->setTextColor(UXColor::colorWithWhite_alpha(1, double(0.3f)));
    label->setTextAlignment(UXTextAlignmentCenter);
    label->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleTopMargin);
    label->sizeToFit();
    const GFRect g = grid->frame();
    // Places the label against the bottom edge over the full width: in a grid 600 high, a label 26
    // high gets y = 574. sizeToFit has to run before this, since the height comes from it.
    label->setFrame({{0, g.size.height - label->frame().size.height}, {g.size.width, label->frame().size.height}});
    // The grid keeps the footer once it has it; until then the label lives in the grid.
    grid->addSubview(label.get());
    return label.get();
}

// --- Layout ---------------------------------------------------------------------------------------------------------

GFFloat FLLibraryBookshelfViewController::_gridViewTopInsetForSize(GFSize) {
    // Room above the first row in an ordinary collection. The size is not used; a series with a
    // visible header takes _seriesGridViewTopInset instead.
    return configuration()->verticalRowSpacing() + configuration()->firstRowOffset();
}

GFEdgeInsets FLLibraryBookshelfViewController::gridInsetForTop(GFFloat top, GFSize) {
    // Replaces the top and side insets but carries over the grid's present bottom inset, which
    // holds the toolbar allowance set by i_layoutBookshelfWithSize. The grid must exist when this
    // is called.
    const GFEdgeInsets inset = _gridView->gridInset();
    return {top, configuration()->outerMargin(), inset.bottom, configuration()->outerMargin()};
}

void FLLibraryBookshelfViewController::i_layoutBookshelfWithSize(GFSize size) {
    // Fits grid, header, background and toolbar to one size. It runs on every layout pass, on
    // appearance and during rotation, so it must give the same result when repeated with the same
    // input.
    if (!_gridView) return;
    FLLibraryBookshelfConfiguration* c = configuration();
    // The cell size goes in first, because gridView_numberOfColumnsForSize reads the cell width
    // back from the grid.
    _gridView->setCellSize(c->coverSize());
    const GFFloat margin = c->outerMargin(), spacing = c->verticalRowSpacing(), inset = c->minimumInset(), offset = c->firstRowOffset();
    const GFFloat toolbarHeight = _toolbar ? _toolbar->frame().size.height : 0;
    // A lambda rather than a stored value, so each pass works out the inset afresh. For a series
    // it depends on the header, which _layoutSeriesHeader may have changed in the pass before.
    auto top = [&] { return isSeriesCollection() && _canShowSeriesHeader() ? _seriesGridViewTopInset() : _gridViewTopInsetForSize(size); };
    // Leaves room below the last row, and on a phone also for the toolbar. With a spacing of 20.4
    // and a toolbar 44 high the phone gets round(64.4) = 64, while other devices get 20.
    const GFFloat bottom = std::round(spacing + (isPhone() ? toolbarHeight : 0));
    for (int pass = 0; pass < 2; ++pass) {
        // The second pass takes the header's new height into the top inset.
        _gridView->setGridInset({top(), margin, bottom, margin});
        _gridView->setMinimumGridSpacing({inset, spacing});
        _gridView->invalidateNumberOfColumns();
        _layoutSeriesHeader();
    }
    const GFFloat t = bottomOfToolbar(), h = c->coverSize().height;
    _backgroundView->setTopClip(t);
    // The first shelf is taller by the first row offset. With covers 150 high, a spacing of 30 and
    // an offset of 10 it is 190, and the shelves below it are 180 each, which matches the distance
    // between two rows of the grid.
    _backgroundView->setTopShelfHeight(h + spacing + offset);
    _backgroundView->setShelfHeight(h + spacing);
    _backgroundView->setCellHeight(h);
    // Moves the drawn shelves up by as much as the covers have scrolled: with the toolbar ending
    // at 64, an offset of 10 and a scroll position of 100, the first shelf starts at -26. The
    // formula must stay equal to the one in _updateFirstShelfTop, or shelves jump between
    // scrolling and layout.
    _backgroundView->setFirstShelfTop(t + offset - _gridView->contentOffset().y);
    if (_toolbar) {
        _toolbar->sizeToFit();
        GFRect f = _toolbar->frame();
        // Pins the toolbar to the bottom edge of the size passed in, which during a rotation is
        // the target size: 667 high with a toolbar of 44 gives y = 623.
        _toolbar->setFrame({{f.origin.x, size.height - toolbarHeight}, f.size});
    }
    _gridView->setNeedsLayout();
    _backgroundView->setNeedsLayout();
}

void FLLibraryBookshelfViewController::backdropFrameWasUpdated() {
    // Both the clipping edge and the first shelf depend on where the toolbar ends, so both are
    // refreshed when it moves.
    if (_backgroundView) _backgroundView->setTopClip(bottomOfToolbar());
    _updateFirstShelfTop();
}

void FLLibraryBookshelfViewController::_updateFirstShelfTop() {
    // Also reached from the delegate's side and from rotation, possibly after the views were
    // released, so it gives up when either view is missing.
    if (!_gridView || !_backgroundView) return;
    const GFFloat y = _gridView->contentOffset().y, t = bottomOfToolbar();
    const GFFloat top = configuration()->firstRowOffset() - y + t;
    // The toolbar position cancels out, so with a laid out background this tests whether the
    // scroll exceeds offset plus row spacing by at least 1. With offset 10, spacing 30, covers of
    // 150 and a toolbar ending at 64, a scroll of 41 gives top 33 and 64 - (33 + 180 - 150) = 1,
    // so the line shows; at 40 it gives 0 and the line stays hidden. That is the point where the
    // first row starts to slide under the toolbar.
    const bool show = isViewLoaded() && t - (top + _backgroundView->shelfHeight() - _gridView->cellSize().height) >= 1;
    uxTellDelegate(delegateReference(), OB_SEL("showToolbarSeparatorLineForlibraryBooksViewController:show:"),
                   [&](FLLibraryBooksViewControllerDelegate* d) { d->showToolbarSeparatorLineForlibraryBooksViewController_show(this, show); });
    _backgroundView->setFirstShelfTop(top);
    // Requests a layout pass, which ends in i_layoutBookshelfWithSize. That method sets the shelf
    // top itself; calling this one from there would request a new pass out of every pass.
    view()->setNeedsLayout();
}

void FLLibraryBookshelfViewController::impl_viewWillLayoutSubviews() {
    UXView* root = view();
    // Follows the superview's frame and drops sizes worked out for the old one. The comparison
    // keeps an unchanged frame from being set again on every layout pass.
    if (UXView* super = root->superview(); super && differs(root->frame(), super->frame())) {
        root->setFrame(super->frame());
        if (_configuration) _configuration->invalidate();
    }
}

void FLLibraryBookshelfViewController::impl_viewDidLayoutSubviews() {
    const GFRect b = view()->bounds();
    const GFFloat t = bottomOfToolbar();
    // Content begins below the toolbar: in a view of 375 by 667 with the toolbar ending at 64, the
    // content view gets y = 64 and height 603. The grid fills it from its own origin, so it needs
    // no toolbar offset of its own.
    _bookshelfContentView->setFrame({{b.origin.x, b.origin.y + t}, {b.size.width, b.size.height - t}});
    const GFRect grid{{0, 0}, {b.size.width, b.size.height - t}};
    if (differs(_gridView->frame(), grid)) _gridView->setFrame(grid);
    // Runs after the grid has its new frame, since the column count depends on the grid's width.
    // The layoutIfNeeded below then places the cells in this same pass instead of a later one.
    i_layoutBookshelfWithSize(view()->frame().size);
    _gridView->layoutIfNeeded();
}

int64_t FLLibraryBookshelfViewController::gridView_numberOfColumnsForSize(VXGridView* grid, GFSize size) {
    const GFFloat w = size.width, c = grid ? grid->cellSize().width : 0;
    // Written as "not greater than zero" so that NaN ends here too, along with zero and negative
    // widths. One column is the smallest answer the grid gets.
    if (!(w > 0) || !(c > 0)) return 1;
    const GFFloat inset = configuration()->minimumInset();
    // n columns need n cells, n - 1 gaps and two margins; adding one gap to the width lets every
    // column count as cell plus gap. With width 375, margins and gaps of 15 and cells of 100, (375
    // - 30 + 15) / 115 = 3.13, so 3 columns.
    const double columns = std::floor((w - 2 * configuration()->outerMargin() + inset) / (c + inset));
    // A zero divisor can make the quotient infinite or NaN, and converting such a value, or a huge
    // one, to an integer is undefined. Hence the finite test and the cap of one million before the
    // cast; the lower bound of 1 covers a view narrower than its margins.
    return std::isfinite(columns) ? std::max<int64_t>(1, int64_t(std::min(columns, 1e6))) : 1;
}

// --- Grid data source and delegate ---------------------------------------------------------------------------------------

int64_t FLLibraryBookshelfViewController::numberOfCellsInGridView(VXGridView*) { return bookCount(); }

// Returns a plain pointer, so a new cell is added to the grid before its local reference ends; the
// grid's hold on its subview is what keeps the cell alive for the caller.
VXGridViewCell* FLLibraryBookshelfViewController::gridView_cellForIndex(VXGridView* grid, int64_t index) {
    Ref<FLLibraryAsset> asset = index >= 0 ? assetAtIndex(uint64_t(index)) : nullptr;
    const GFRect frame{{0, 0}, configuration()->coverSize()};
    if (!asset || !asset->isValid()) {
        OBLog::defaultLog()->error("%@:%@ Failed to fulfill fault. Returning blank cell and reloading data",
                                   std::string("FLLibraryBookshelfViewController.cpp"), int64_t(__LINE__));
        Weak<VXGridView> weak(grid);
        // The grid is in the middle of asking for cells, so reloading right here would re-enter
        // it. The reload waits for the next turn of the main queue, and the weak reference lets
        // the grid go away in between.
        obDispatchAsync(obDispatchGetMainQueue(), [weak] {
            if (Ref<VXGridView> g = weak.lock()) g->reloadData();
        });
        // The blank cell gets no reuse identifier, so it is not offered later as a recycled book
        // or series cell.
        Ref<FLBookshelfCell> blank = FLBookshelfCell::make(frame);
        grid->addSubview(blank.get());
        return blank.get();
    }
    const bool series = asset->isSeriesContainer();
    // Books and series containers use different cell classes, so each has its own reuse pool;
    // sharing one identifier could hand a plain cover cell to a series.
    const std::string identifier = series ? "SeriesContainerCell" : "BookCoverCell";
    VXGridViewCell* cell = grid->dequeueReusableCellWithIdentifier(identifier);
    if (!cell) {
        Ref<FLBookshelfCell> made = series ? Ref<FLBookshelfCell>(FLBookshelfCellSeries::initWithFrame_configuration(frame, configuration()))
                                           : FLBookshelfCell::make(frame);
        made->setReuseIdentifier(identifier);
        grid->addSubview(made.get());
        cell = made.get();
    }
    // Runs for new and recycled cells alike, because a recycled one still carries the content of
    // the book it showed before.
    configureCell_atIndex(cell, index);
    return cell;
}

int64_t FLLibraryBookshelfViewController::gridView_willSelectItemAtIndex(VXGridView*, int64_t index) {
    // Returning the same index lets the selection go ahead, and kNotFound refuses it when there is
    // no longer a book in that place.
    return index >= 0 && assetAtIndex(uint64_t(index)) ? index : VXGridView::kNotFound;
}

void FLLibraryBookshelfViewController::gridView_updateSelectedCell(VXGridView* grid, VXGridViewCell* cell) {
    // While editing in tap-to-select mode a tap marks books rather than opening them, so the
    // pressed look is left off.
    if (!cell || !grid || (grid->isEditing() && grid->tapToSelectMode())) return;
    auto* shelf = dynamic_cast<FLBookshelfCell*>(cell);
    if (!shelf) return cell->setHighlighted(true);
    const int64_t index = grid->indexForCell(cell);
    Ref<FLLibraryAsset> asset = index >= 0 ? assetAtIndex(uint64_t(index)) : nullptr;
    // Only a book that can open straight away gets the pressed look and the delayed working sign.
    // Covers showing progress, series, their items and preorders are left as they are.
    if (shelf->progressStatus() || !asset || asset->isSeriesItem() || asset->isSeriesContainer() || isPreorderBook(asset.get()))
        return;
    shelf->setHighlighted(true);
    delayedSetWorkingOnCellAtIndex(index);
}

void FLLibraryBookshelfViewController::gridView_didSelectItemAtIndex(VXGridView* grid, int64_t index) {
    Ref<FLLibraryAsset> asset = index >= 0 ? assetAtIndex(uint64_t(index)) : nullptr;
    if (!asset) return;
    // The fallback is true: with no delegate answering, the tap counts as handled and the
    // highlight stays. Only an explicit false takes it off again below.
    const bool handled = uxAskDelegate(
        delegateReference(), OB_SEL("libraryBooksViewController:didSelectObject:modalViewControllerDismissalCompletion:"), true,
        [&](FLLibraryBooksViewControllerDelegate* d) {
            return d->libraryBooksViewController_didSelectObject_modalViewControllerDismissalCompletion(this, asset.get(), nullptr);
        });
    // Looked up after the delegate has run, since its reaction may have changed the grid. A cell
    // that is not visible needs no update.
    VXGridViewCell* cell = grid ? grid->visibleCellForIndex(index) : nullptr;
    if (!cell) return;
    if (!handled) cell->setHighlighted(false);
    // The selected mark is taken from the delegate rather than toggled here, so the delegate
    // remains the single owner of the selection.
    cell->setSelected(uxAskDelegate(delegateReference(), OB_SEL("libraryBooksViewController:isObjectSelected:"), false,
                                    [&](FLLibraryBooksViewControllerDelegate* d) {
                                        return d->libraryBooksViewController_isObjectSelected(this, asset.get());
                                    }));
}

void FLLibraryBookshelfViewController::selectBookAtIndex(int64_t index) {
    // Repeats what a tap does, in the same order: pressed look first, then the selection. It goes
    // through gridView(), so it also works before the view is loaded; a cell that is off screen is
    // null, which both steps accept.
    VXGridView* grid = gridView();
    gridView_updateSelectedCell(grid, grid->visibleCellForIndex(index));
    gridView_didSelectItemAtIndex(grid, index);
}

bool FLLibraryBookshelfViewController::gridView_canDeleteCellAtIndex(VXGridView*, int64_t index) {
    Ref<FLLibraryAsset> asset = index >= 0 ? assetAtIndex(uint64_t(index)) : nullptr;
    // Only a series container or an item of a series blocks deletion. An index without a book
    // still answers true.
    return !(asset && (asset->isSeriesContainer() || asset->isSeriesItem()));
}

bool FLLibraryBookshelfViewController::gridView_canMoveCellAtIndex(VXGridView*, int64_t) {
    // The delegate is asked whether moving is switched off, and the answer is inverted; with no
    // answer, moving is allowed.
    return !uxAskDelegate(delegateReference(), OB_SEL("libraryBooksViewControllerIsDisablingMoving:"), false,
                          [this](FLLibraryBooksViewControllerDelegate* d) { return d->libraryBooksViewControllerIsDisablingMoving(this); });
}

void FLLibraryBookshelfViewController::gridView_moveCellAtIndex_toIndex(VXGridView*, int64_t from, int64_t to) {
    // Checked before the casts below, where -1 would turn into an enormous unsigned row.
    if (from < 0 || to < 0) return;
    _didMoveItemAtIndexPath_toIndexPath(OBIndexPath::indexPathForRow_inSection(uint64_t(from), 0).get(),
                                        OBIndexPath::indexPathForRow_inSection(uint64_t(to), 0).get());
}

// --- Library changes --------------------------------------------------------------------------------------------------------

void FLLibraryBookshelfViewController::dataSourceDidReload(FLLibraryTableDataSource*) {
    if (_gridView) _gridView->reloadData();
}

void FLLibraryBookshelfViewController::dataSourceWillChangeContent(FLLibraryTableDataSource*) {
    // A batch runs in a fixed order: this call, then one call per changed object, then
    // dataSourceDidChangeContent. The flags describe one batch only, so they start clean, and the
    // beginUpdates here is paired with the endUpdates there.
    _insertingCellsDuringContentChange = _deletingCellsDuringContentChange = _movingCellsDuringContentChange = false;
    if (_gridView) _gridView->beginUpdates();
}

void FLLibraryBookshelfViewController::dataSource_didChangeSectionAtIndex_forChangeType(FLLibraryTableDataSource*, uint64_t, int32_t) {
    // The grid shows section 0 only and has no notion of sections, so a section change leads to a
    // full refetch instead of single cell edits.
    repopulateDisplay();
}

void FLLibraryBookshelfViewController::dataSource_didChangeObject_atIndexPath_forChangeType_newIndexPath(
    FLLibraryTableDataSource*, FLLibraryAsset*, OBIndexPath* from, int32_t type, OBIndexPath* to) {
    if (!_gridView) return;
    switch (type) {
    case FLLibraryTableChangeInsert:
        // The insertion is animated only while the shelf is in a window; off screen nobody would
        // see it.
        _gridView->insertCellAtIndex_animated(to ? int64_t(to->row()) : VXGridView::kNotFound, view()->window() != nullptr);
        _insertingCellsDuringContentChange = true;
        break;
    case FLLibraryTableChangeDelete:
        if (from) _gridView->deleteCellAtIndex_animated(int64_t(from->row()), true);
        _deletingCellsDuringContentChange = true;
        break;
    // A move is only noted here. Cells are brought up to date once at the end of the batch,
    // however many books moved.
    case FLLibraryTableChangeMove: _movingCellsDuringContentChange = true; break;
    case FLLibraryTableChangeUpdate:
        // Updates are passed over while editing, so a cell is not rebuilt under the user's finger.
        if (!_gridView->isEditing() && from) _gridView->reloadCellAtIndex(int64_t(from->row()));
        break;
    default: break;
    }
}

void FLLibraryBookshelfViewController::dataSourceDidChangeContent(FLLibraryTableDataSource*) {
    if (!_gridView) return;
    // A batch with moves but no insertions reloads all cells. One move plus one deletion does so
    // too, while one move plus one insertion does not. This happens before endUpdates closes the
    // batch.
    if (_movingCellsDuringContentChange && !_insertingCellsDuringContentChange) _gridView->reloadAllCells();
    _insertingCellsDuringContentChange = _deletingCellsDuringContentChange = _movingCellsDuringContentChange = false;
    _gridView->endUpdates();
}

void FLLibraryBookshelfViewController::impl_repopulateDisplayAnimated(bool animated) {
    // While reloads are paused the request is only recorded, and neither the data source nor the
    // grid is touched.
    if (reloadPaused()) return setReloadPending(true);
    // The search text reaches the data source before the base class runs, so a fetch made there
    // already sees the current text.
    if (dataSource()) dataSource()->setSearchText(searchText());
    obSendSuper<void>(this, obClassOf<FLLibraryBooksViewController>(), OB_SEL("repopulateDisplayAnimated:"), animated);
    if (!_gridView) return;
    if (animated) {
        // The fade is put on the layer before reloadData, because a layer transition blends from
        // what is shown at that moment to what the reload produces. The fixed key means a second
        // quick reload replaces the running fade instead of stacking another.
        Ref<UXLayerTransition> fade = UXLayerTransition::animation();
        fade->setType("fade");
        fade->setDuration(0.25);
        fade->setTimingFunction(UXMediaTimingFunction::functionWithName(UXMediaTimingFunctionEaseInEaseOut));
        _gridView->layer()->addAnimation_forKey(fade.get(), "crossFade");
    }
    _gridView->reloadData();
}

// --- Lifecycle ----------------------------------------------------------------------------------------------------------------

void FLLibraryBookshelfViewController::impl_viewDidLoad() {
    obSendSuper<void>(this, obClassOf<FLLibraryBooksViewController>(), OB_SEL("viewDidLoad"));
    // The shelf is the previewing delegate of its root view: a firm press on a cover peeks at the book.
    _previewer = registerForPreviewingWithDelegate_sourceView(this, view());
}

void FLLibraryBookshelfViewController::impl_viewWillAppear(bool animated) {
    Weak<FLLibraryBookshelfViewController> weak(this);
    // Both observers capture the controller weakly; a strong capture would keep it alive through
    // the observers it owns. Assigning on each appearance replaces any earlier observer.
    _uploadingAssetsObserver = FLLibraryAssetStatusController::sharedController()->addStatusObserverWithFilter_notify(
        [](FLLibraryAssetStatus* status) { return status && (status->state() == 9 || status->state() == 11); },
        [weak](const std::set<std::string>& first, const std::set<std::string>& second) {
            // The status change is handed over to the main queue, since it ends in view updates.
            // The sets are captured by value, because the references are valid only during the
            // callback, and the controller is checked again when the block runs.
            obDispatchAsync(obDispatchGetMainQueue(), [weak, first, second] {
                if (Ref<FLLibraryBookshelfViewController> self = weak.lock()) self->statusesChanged(first, second);
            });
        });
    // A cover shown before its download's first status gets the status at once.
    _downloadStatusObserver = FLBookshelfDownloadStatuses::shared()->addNewStatusObserver([weak](const std::string& assetID) {
        if (Ref<FLLibraryBookshelfViewController> self = weak.lock()) self->statusesChanged({assetID}, {});
    });
    // The window may have changed size while the shelf was hidden, so cached sizes are dropped
    // before anything below uses them.
    if (_configuration) _configuration->invalidate();
    obSendSuper<void>(this, obClassOf<FLLibraryBooksViewController>(), OB_SEL("viewWillAppear:"), animated);
    i_updateSearchViewFrames();
    repopulateDisplay();
    // Two appearances in a row without a disappearance between them must not register twice, or
    // each new cover would be handled twice.
    if (!_coverCacheObserver)
        _coverCacheObserver = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
            BCCoverCacheChangedImageForDownloadInfo, nullptr, nullptr, [weak](OBNotification* note) {
                // The cache posts where the artwork arrives, often a background queue: the shelf is redrawn on the main one.
                Ref<OBNotification> held(note);
                // The block holds its own reference to the notification, which could otherwise be
                // gone by the time the main queue gets to it.
                obDispatchAsync(obDispatchGetMainQueue(), [weak, held] {
                    if (Ref<FLLibraryBookshelfViewController> self = weak.lock()) self->_imageCachedChangedNotification(held.get());
                });
            });
    // Laid out after the refetch, when the collection and its series header reflect the current
    // data.
    i_layoutBookshelfWithSize(view()->frame().size);
    uxTellDelegate(delegateReference(), OB_SEL("libraryBooksViewController:toolbarWillAppear:"),
                   [this](FLLibraryBooksViewControllerDelegate* d) { d->libraryBooksViewController_toolbarWillAppear(this, nullptr); });
    // Hides the scroll indicator for the length of an animated transition; impl_viewDidAppear
    // turns it on again.
    if (transitionCoordinator() && animated && _gridView) _gridView->setShowsVerticalScrollIndicator(false);
}

void FLLibraryBookshelfViewController::impl_viewDidAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<FLLibraryBooksViewController>(), OB_SEL("viewDidAppear:"), animated);
    if (_gridView) {
        _gridView->setShowsVerticalScrollIndicator(true);
        _gridView->flashScrollIndicators();
    }
    tellTestDriver("libraryViewDidAppear:", this);
}

void FLLibraryBookshelfViewController::impl_viewWillDisappear(bool animated) {
    // Cover notices stop as soon as the shelf starts to leave. Status observers stay until
    // impl_viewDidDisappear, so upload and download marks stay current while the shelf is still
    // partly visible.
    if (_coverCacheObserver) OBNotificationCenter::defaultCenter()->removeObserver(_coverCacheObserver.get());
    // Cleared as well as removed, because impl_viewWillAppear registers again only when this is
    // null.
    _coverCacheObserver = nullptr;
    obSendSuper<void>(this, obClassOf<FLLibraryBooksViewController>(), OB_SEL("viewWillDisappear:"), animated);
    tellTestDriver("libraryViewWillDisappear:", this);
}

void FLLibraryBookshelfViewController::impl_viewDidDisappear(bool animated) {
    _uploadingAssetsObserver = nullptr;
    _downloadStatusObserver = nullptr;
    obSendSuper<void>(this, obClassOf<FLLibraryBooksViewController>(), OB_SEL("viewDidDisappear:"), animated);
    // Ends editing once the shelf is out of sight, so it comes back in its normal state.
    setEditing(false);
}

void FLLibraryBookshelfViewController::impl_setEditing(bool editing, bool animated) {
    // With no change, key-value observers are not told, but the grid is still given the value, so
    // a grid created after the last switch catches up.
    if (isEditing() == editing) {
        if (_gridView) _gridView->setEditing(editing);
        return;
    }
    // The announcements before and after must stay paired around both the base class and the grid,
    // so that an observer of "editing" finds the two in agreement when the change is reported.
    obWillChangeValueForKey(this, "editing");
    obSendSuper<void>(this, obClassOf<FLLibraryBooksViewController>(), OB_SEL("setEditing:animated:"), editing, animated);
    if (_gridView) _gridView->setEditing(editing);
    obDidChangeValueForKey(this, "editing");
}

// Covers arrive in bursts (one per book drawn): the shelf is fetched again once per burst.
void FLLibraryBookshelfViewController::_imageCachedChangedNotification(OBNotification*) { repopulateDisplaySoon(); }

void FLLibraryBookshelfViewController::i_minifiedAssetPresentersChangedNotification(OBNotification*) {
    // Only the look of the cells changes, not the list of books, so nothing is fetched again.
    if (_gridView) _gridView->reloadAllCells();
}

void FLLibraryBookshelfViewController::textFieldShouldReturn(UXView* field) {
    if (field) field->resignFirstResponder();
}

// --- Scrolling and rotation --------------------------------------------------------------------------------------------------

void FLLibraryBookshelfViewController::impl_scrollViewDidScroll(UXScrollView* scroll) {
    obSendSuper<void>(this, obClassOf<FLLibraryBooksViewController>(), OB_SEL("scrollViewDidScroll:"), scroll);
    // Needed on every scroll step, since the shelves are drawn in a separate view that does not
    // scroll with the grid. The rest of the method concerns only a series.
    _updateFirstShelfTop();
    if (!isSeriesCollection() || !scroll) return;
    const GFRect visible = seriesHeaderVisibleRectAtContentOffset(scroll->contentOffset());
    // Most scroll steps leave the visible part of the header as it was, and the delegate is then
    // not bothered. Nullness is compared separately, because the arithmetic in differs() cannot be
    // relied on when one of the rectangles is null.
    if (!differs(visible, _seriesHeaderPreviousVisibleRect) &&
        GFRectIsNull(visible) == GFRectIsNull(_seriesHeaderPreviousVisibleRect))
        return;
    _seriesHeaderPreviousVisibleRect = visible;
    uxTellDelegate(delegateReference(), OB_SEL("libraryBooksViewControllerSeriesTitleNeedsUpdate:"),
                   [this](FLLibraryBooksViewControllerDelegate* d) { d->libraryBooksViewControllerSeriesTitleNeedsUpdate(this); });
}

void FLLibraryBookshelfViewController::impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator) {
    if (_configuration) _configuration->invalidate();
    auto* transition = dynamic_cast<UXViewControllerTransitionCoordinator*>(coordinator);
    const double duration = transition ? transition->transitionDuration() : 0;
    // The grid is prepared before any size changes, and only when there is an animation.
    // animateRotationWithDuration_size uses the same duration test, so performRotationWithDuration
    // is not reached from here without this preparation.
    if (duration > 0) willRotate();
    obSendSuper<void>(this, obClassOf<FLLibraryBooksViewController>(), OB_SEL("viewWillTransitionToSize:withTransitionCoordinator:"),
                      size, coordinator);
    Weak<FLLibraryBookshelfViewController> weak(this);
    // Both blocks hold the controller weakly, as the coordinator may keep them past its life. The
    // first runs beside the animation and the second once it has ended.
    auto along = [weak, duration, size](UXViewControllerTransitionCoordinatorContext*) {
        Ref<FLLibraryBookshelfViewController> self = weak.lock();
        if (!self) return;
        // Invalidated again, because sizes may have been worked out and cached with the old size
        // since the start of the transition.
        if (self->_configuration) self->_configuration->invalidate();
        self->repopulateDisplay();
        self->animateRotationWithDuration_size(duration, size);
    };
    auto done = [weak](UXViewControllerTransitionCoordinatorContext*) {
        if (Ref<FLLibraryBookshelfViewController> self = weak.lock()) self->didRotate();
    };
    if (transition) {
        transition->animateAlongsideTransition_completion(along, done);
    } else {
        // Without a coordinator both steps run at once and in the same order. Neither reads its
        // context argument, so null is fine for both.
        along(nullptr);
        done(nullptr);
    }
}

void FLLibraryBookshelfViewController::animateRotationWithDuration_size(double duration, GFSize size) {
    _updateFirstShelfTop();
    // Lays out for the target size, which the view's own frame need not have reached yet. This
    // comes before performRotationWithDuration, so the grid animates toward the new columns and
    // insets.
    i_layoutBookshelfWithSize(size);
    view()->setNeedsLayout();
    i_updateSearchViewFrames();
    if (_gridView && duration > 0) _gridView->performRotationWithDuration(duration);
    // Runs last, because the scroll position can be corrected only against the final content
    // layout.
    i_adjustLibraryScrollViewContentPostRotation();
}

void FLLibraryBookshelfViewController::willRotate() {
    if (_gridView) _gridView->prepareToRotate();
}

void FLLibraryBookshelfViewController::didRotate() {
    if (!_gridView) return;
    // An instant size change never prepared the grid, so there may be nothing to clean up. After
    // this the shelf is laid out once more from the view's actual frame, which replaces the size
    // announced at the start.
    if (_gridView->isRotating()) _gridView->cleanupAfterRotation();
    if (_configuration) _configuration->invalidate();
    i_layoutBookshelfWithSize(view()->frame().size);
    _gridView->layoutIfNeeded();
    updateForShowingSeries();
}

void FLLibraryBookshelfViewController::impl_traitCollectionDidChange(UXTraitCollection* previous) {
    // Traits can change the sizes the configuration hands out, so it is invalidated before the
    // base class reacts.
    if (_configuration) _configuration->invalidate();
    obSendSuper<void>(this, obClassOf<FLLibraryBooksViewController>(), OB_SEL("traitCollectionDidChange:"), previous);
}

void FLLibraryBookshelfViewController::impl_willTransitionToTraits(UXTraitCollection* traits, OBObject* coordinator) {
    if (_configuration) _configuration->invalidate();
    // The banner cache must be emptied before the cells reload, or they would pick up banners made
    // for the old traits. It belongs to the cell class, so every shelf in the process loses its
    // cached banners.
    FLBookshelfCell::clearBannerCache();
    if (_gridView) _gridView->reloadAllCells();
    obSendSuper<void>(this, obClassOf<FLLibraryBooksViewController>(),
                      OB_SEL("willTransitionToTraitCollection:withTransitionCoordinator:"), traits, coordinator);
}

int16_t FLLibraryBookshelfViewController::contentType() const {
    // Only the three built-in collections that hold a single kind of book map to a content type;
    // any other collection id gives the unknown type.
    const std::string& id = collectionID();
    if (id == kFLCollectionDefaultIDPDFs) return FLAssetContentTypePDF;
    if (id == kFLCollectionDefaultIDAudioBooks) return FLAssetContentTypeAudiobook;
    if (id == kFLCollectionDefaultIDBooks) return FLAssetContentTypeEPUB;
    return FLAssetContentTypeUnknown;
}

namespace {

// Hosts that do not answer keep the shown collection.
void tellHostOfSwipe(const Ref<OBObject>& host, OBSel selector, OBObject* shelf) {
    // Asks the host object by selector, so it can take part without implementing the whole
    // delegate interface.
    if (host && obRespondsToSelector(host.get(), selector)) obSend<void>(host.get(), selector, shelf);
}

}  // namespace

void FLLibraryBookshelfViewController::rightSwipeGesture(OBObject*) {
    tellHostOfSwipe(delegateReference().object(), OB_SEL("libraryBooksViewControllerDidSwipeRight:"), this);
}

void FLLibraryBookshelfViewController::leftSwipeGesture(OBObject*) {
    tellHostOfSwipe(delegateReference().object(), OB_SEL("libraryBooksViewControllerDidSwipeLeft:"), this);
}

void FLLibraryBookshelfViewController::obRegister(OBRegistry& r) {
    using C = FLLibraryBookshelfViewController;
    // Binds selector strings to the methods above. They have to match the strings used with
    // obSendSuper and obRespondsToSelector letter for letter, with one colon per argument, since
    // the compiler does not check them. The dispatched entries point at the impl_ methods, which
    // replace behaviour of the base class or let it be replaced in turn; adding such a method
    // without an entry here leaves it unreachable by selector.
    r.def<C, FLLibraryBooksViewController>("FLLibraryBookshelfViewController")
        .adopts("VXGridViewDataSource")
        .adopts("VXGridViewDelegate")
        .ivar("_delayedSetWorkingOnCellsGeneration", &C::_delayedSetWorkingOnCellsGeneration)
        .ivar("_seriesOpenCloseAnimInFlight", &C::_seriesOpenCloseAnimInFlight)
        .ivar("_seriesContainerSizeAnimInFlight", &C::_seriesContainerSizeAnimInFlight)
        .ivar("_hideStatusBar", &C::_hideStatusBar)
        .exposed("gridView", &C::gridView)
        .exposed("toolbar", &C::toolbar)
        .exposed("bookAtIndex:", &C::bookAtIndex)
        .exposed("contentType", &C::contentType)
        .exposed("bookOpenTransitionContentViews", &C::bookOpenTransitionContentViews)
        .exposed("bookOpenTransitionAdditionalViews", &C::bookOpenTransitionAdditionalViews)
        .exposed("bookOpenTransitionViewIsSnapshottable:", &C::bookOpenTransitionViewIsSnapshottable)
        .exposed("rightSwipeGesture:", &C::rightSwipeGesture)
        .exposed("leftSwipeGesture:", &C::leftSwipeGesture)
        .exposed("assetAtIndex:", &C::assetAtIndex)
        .exposed("bookCount", &C::bookCount)
        .dispatched("configureCell:atIndex:", &C::impl_configureCell_atIndex)
        .exposed("layoutBookshelfForSize:", &C::layoutBookshelfForSize)
        .exposed("i_layoutBookshelfWithSize:", &C::i_layoutBookshelfWithSize)
        .exposed("backdropFrameWasUpdated", &C::backdropFrameWasUpdated)
        .exposed("delayedSetWorkingOnCellAtIndex:", &C::delayedSetWorkingOnCellAtIndex)
        .exposed("setHiddenCellDatabaseKey:", &C::setHiddenCellDatabaseKey)
        .exposed("hideCellsForBooks:", &C::hideCellsForBooks)
        .exposed("setIndexOfCellTofadeMasks:", &C::setIndexOfCellTofadeMasks)
        .exposed("setToolbarHidden:", &C::setToolbarHidden)
        .exposed("seriesHeaderVisibleRect", &C::seriesHeaderVisibleRect)
        .exposed("seriesRectForCellAtIndex:", &C::seriesRectForCellAtIndex)
        .exposed("shouldShowSeriesHeaderForIndex:", &C::shouldShowSeriesHeaderForIndex)
        .exposed("seriesBottomShelfOffsetForNumCells:numColumns:", &C::seriesBottomShelfOffsetForNumCells_numColumns)
        .exposed("i_minifiedAssetPresentersChangedNotification:", &C::i_minifiedAssetPresentersChangedNotification)
        .property("seriesOpenCloseAnimInFlight", &C::seriesOpenCloseAnimInFlight, &C::setSeriesOpenCloseAnimInFlight)
        .property("seriesContainerSizeAnimInFlight", &C::seriesContainerSizeAnimInFlight, &C::setSeriesContainerSizeAnimInFlight)
        .property("hideStatusBar", &C::hideStatusBar, &C::setHideStatusBar)
        .exposed("numberOfCellsInGridView:", &C::numberOfCellsInGridView)
        .exposed("gridView:cellForIndex:", &C::gridView_cellForIndex)
        .exposed("gridView:numberOfColumnsForSize:", &C::gridView_numberOfColumnsForSize)
        .exposed("gridView:willSelectItemAtIndex:", &C::gridView_willSelectItemAtIndex)
        .exposed("gridView:updateSelectedCell:", &C::gridView_updateSelectedCell)
        .exposed("gridView:didSelectItemAtIndex:", &C::gridView_didSelectItemAtIndex)
        .exposed("gridView:canDeleteCellAtIndex:", &C::gridView_canDeleteCellAtIndex)
        .exposed("gridView:canMoveCellAtIndex:", &C::gridView_canMoveCellAtIndex)
        .exposed("gridView:moveCellAtIndex:toIndex:", &C::gridView_moveCellAtIndex_toIndex)
        .exposed("footerViewForGridView:", &C::footerViewForGridView)
        .exposed("dataSourceDidReload:", &C::dataSourceDidReload)
        .exposed("dataSourceWillChangeContent:", &C::dataSourceWillChangeContent)
        .exposed("dataSource:didChangeSectionAtIndex:forChangeType:", &C::dataSource_didChangeSectionAtIndex_forChangeType)
        .exposed("dataSource:didChangeObject:atIndexPath:forChangeType:newIndexPath:",
                 &C::dataSource_didChangeObject_atIndexPath_forChangeType_newIndexPath)
        .exposed("dataSourceDidChangeContent:", &C::dataSourceDidChangeContent)
        .exposed("vx_frameEnvironmentBounds", &C::impl_frameEnvironmentBounds)
        .exposed("vx_frameEnvironmentFrame", &C::impl_frameEnvironmentBounds)
        .dispatched("loadView", &C::impl_loadView)
        .dispatched("viewDidLoad", &C::impl_viewDidLoad)
        .dispatched("viewWillAppear:", &C::impl_viewWillAppear)
        .dispatched("viewDidAppear:", &C::impl_viewDidAppear)
        .dispatched("viewWillDisappear:", &C::impl_viewWillDisappear)
        .dispatched("viewDidDisappear:", &C::impl_viewDidDisappear)
        .dispatched("viewWillLayoutSubviews", &C::impl_viewWillLayoutSubviews)
        .dispatched("viewDidLayoutSubviews", &C::impl_viewDidLayoutSubviews)
        .dispatched("setEditing:animated:", &C::impl_setEditing)
        .dispatched("releaseViews", &C::impl_releaseViews)
        .dispatched("viewWillTransitionToSize:withTransitionCoordinator:", &C::impl_viewWillTransitionToSize)
        .dispatched("traitCollectionDidChange:", &C::impl_traitCollectionDidChange)
        .dispatched("willTransitionToTraitCollection:withTransitionCoordinator:", &C::impl_willTransitionToTraits)
        .dispatched("supportedInterfaceOrientations", &C::impl_supportedInterfaceOrientations)
        .dispatched("type", &C::impl_type)
        .dispatched("i_libraryScrollView", &C::impl_i_libraryScrollView)
        .dispatched("i_updateContentInsetsForScrollViewHostingSearchView:", &C::impl_i_updateContentInsets)
        .dispatched("repopulateDisplayAnimated:", &C::impl_repopulateDisplayAnimated)
        .dispatched("embeddedHeaderHeight", &C::impl_embeddedHeaderHeight)
        .dispatched("updateForShowingSeries", &C::impl_updateForShowingSeries)
        .dispatched("seriesTitleOpacity", &C::impl_seriesTitleOpacity)
        .dispatched("setEmptySpot:forObject:", &C::impl_setEmptySpot_forObject)
        .dispatched("resetSpotForObject:", &C::impl_resetSpotForObject)
        .dispatched("scrollViewDidScroll:", &C::impl_scrollViewDidScroll)
        .dispatched("preferredStatusBarStyle", &C::impl_preferredStatusBarStyle)
        .dispatched("prefersStatusBarHidden", &C::impl_prefersStatusBarHidden);
    obRegisterCoverHooks(r);
}
