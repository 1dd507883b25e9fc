// The covers of a series flying between the folder's stack and their cells in the series grid: which books
// fly, where each starts and ends, one layer per cover with its size, position and opacity, and the banners.
#include "app/shell/presenting/FLSeriesContainerAnimator.h"

#include "app/library/booksviews/FLLibraryAsset+FLBookshelf.h"
#include "app/library/booksviews/FLLibraryBookListItemViewModel.h"
#include "app/library/booksviews/FLLibraryBookListViewModel.h"
#include "app/library/booksviews/FLSeriesCoverManager.h"
#include "app/library/bookshelf/FLBookshelfCell.h"
#include "app/library/bookshelf/FLBookshelfCellSeries.h"
#include "app/library/bookshelf/FLLibraryBookshelfViewController.h"
#include "app/library/gridview/VXGridView.h"
#include "app/library/gridview/VXGridViewCell.h"
#include "app/shell/presenting/FLAspectFit.h"
#include "platform/core/OBBoxing.h"
#include "platform/frameworks/fllibrary/FLLibrary+SeriesBooks.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/vxcommoncore/BCSeriesCoverSource.h"
#include "platform/frameworks/vxcommoncore/FLSeriesFolderConstants.h"
#include "platform/frameworks/vxcommoncore/VXAssertionHandler.h"
#include "platform/frameworks/vxcommoncore/VXDevice.h"
#include "platform/persist/OBPredicate.h"
#include "platform/ui/UXBasicAnimation.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXLayerProperties.h"
#include "platform/ui/UXMediaTimingFunction.h"
#include "platform/ui/UXView.h"

#include <algorithm>

namespace {

constexpr int32_t kBannerKind1 = 1;
constexpr const char* kPlayStep = "-[FLSeriesContainerAnimator _playSeriesContainerAnimationWithTransitionContext:completion:]";

// Reports under one fixed step name, whichever method met the nil value. Callers supply their own
// way on after the call, either an early return or an empty list.
void reportNil(const char* what) {
    VXAssertionHandler::currentHandler()->handleFailureInFunction_file_lineNumber_description(kPlayStep, __FILE__, __LINE__,
                                                                                              "invalid nil value for '%s'", what);
}

// The kind stays 0 if the shelf's configuration call writes nothing. Callers that don't care about
// the cloud flag leave it out.
int32_t bannerKindOf(FLLibraryAsset* asset, bool* cloud = nullptr) {
    int32_t kind = 0;
    FLLibraryBookshelfViewController::getCellConfigurationForBookInfo_oBanner_oIsCloudBook(asset, &kind, cloud);
    return kind;
}

// Where the image itself lies inside a cell of this size, relative to the cell's own corner;
// callers add the cell's origin when they need it in a view.
GFRect imageRectIn(GFSize size, UXImage* image) { return VXGridViewCell::imageRectForBounds_image_gravity({{0, 0}, size}, image, 0); }
GFFloat maxX(GFRect r) { return r.origin.x + r.size.width; }
GFFloat maxY(GFRect r) { return r.origin.y + r.size.height; }
bool found(OBRange r) { return r.location != OBNotFound; }

}  // namespace

// Either result pointer may be null. Columns are asked of the shelf for its present grid size and
// are 0 without a shelf or grid; rows come only from the size class, orientation and phone height,
// so they need no shelf.
void FLSeriesContainerAnimator::calcForShelfViewController_numBigColumns_numBigRows(FLLibraryBookshelfViewController* shelf, int64_t* columns,
                                                                                   int64_t* rows) const {
    VXGridView* grid = shelf ? shelf->gridView() : nullptr;
    if (columns) *columns = grid ? shelf->gridView_numberOfColumnsForSize(grid, grid->bounds().size) : 0;
    if (rows) *rows = _isCompact ? (_isPortrait ? (isTallPhone() ? 3 : 2) : 2) : (_isPortrait ? 4 : 3);
}

// Gives the index of the first match, or -1 for no match or a null book. Store identifiers decide
// when both books have one, so two records with different asset identifiers can still count as the
// same book.
int64_t FLSeriesContainerAnimator::_findBookIndexInArray_withBook(const std::vector<Ref<FLLibraryAsset>>& books, FLLibraryAsset* book) {
    if (!book) return -1;
    const std::string storeID = book->storeID();
    for (size_t i = 0; i < books.size(); ++i) {
        FLLibraryAsset* entry = books[i].get();
        // Two books without store identifiers are the same only when they are the same book.
        const bool same = storeID.empty() || entry->storeID().empty() ? entry == book || entry->assetID() == book->assetID()
                                                                      : entry->storeID() == storeID;
        if (same) return int64_t(i);
    }
    return -1;
}

// Picks the books that get a cover in the series grid, in cell order. A known first visible book
// means the grid is already on screen: the list starts there and the two result pointers are not
// written. Otherwise the position the grid will have is worked out around the top stack book and
// handed back through them. An empty list means there is no stack; no value means the cells could
// not be determined.
std::optional<std::vector<Ref<FLLibraryAsset>>> FLSeriesContainerAnimator::fetchBooksForShelf(
    FLLibraryBookshelfViewController* shelf, const std::vector<Ref<FLLibraryAsset>>& stackBooks, FLLibraryAsset* firstVisBook, OBRange visRange,
    int64_t numBigColumns, int64_t before, int64_t after, GFPoint* contentOffset, OBRange* visibleRange) {
    if (stackBooks.empty()) return std::vector<Ref<FLLibraryAsset>>{};
    FLLibrary* library = shelf ? shelf->mainLibrary() : nullptr;
    if (firstVisBook) {
        const int64_t following = int64_t(countOfBooksInSeriesRelativeToBook_includeAllBooksInSeries_relation(library, firstVisBook, _includeAllBooksInSeries,
                                                                                                            FLSeriesRelationAfter));
        // The first visible book fills one cell itself, hence length - 1. With 6 visible cells and
        // 10 books following, 5 are fetched; with only 3 following, all 3 are.
        const int64_t k = std::min<int64_t>(following, int64_t(visRange.length) - 1);
        std::vector<Ref<FLLibraryAsset>> books{Ref<FLLibraryAsset>(firstVisBook)};
        const std::string& series = firstVisBook->seriesID();
        Ref<OBPredicate> base = _includeAllBooksInSeries ? predicateForAllBooksWithSeriesID(series) : predicateForLocalBooksWithSeriesID(series);
        if (k > 0)
            for (Ref<FLLibraryAsset>& b : adjacentSeriesBooksWithMaxCount_withSmallerSeriesSortKeys_basePredicate_forBook(library, uint64_t(k), false,
                                                                                                                     base, firstVisBook))
                books.push_back(std::move(b));
        return books;
    }
    if (!shelf) return std::nullopt;
    // The top stack book has this many books before it, so `before` is also its cell index, and
    // the extra 1 is the book itself.
    const int64_t cells = before + after + 1;
    GFPoint offset{0, 0};
    // When the header should show, the offset stays at the top. Otherwise the grid is scrolled to
    // the book's row, but no further than the offset at which the last shelf is reached.
    if (!shelf->shouldShowSeriesHeaderForIndex(before))
        offset.y = std::min(shelf->seriesRectForCellAtIndex(before).origin.y, shelf->seriesBottomShelfOffsetForNumCells_numColumns(cells, numBigColumns));
    if (contentOffset) *contentOffset = offset;
    const OBRange range = shelf->seriesVisibleCellsAtContentOffset_numCells_numColumns(offset, cells, numBigColumns);
    if (visibleRange) *visibleRange = range;
    if (!found(range)) return std::nullopt;
    // The stack is ordered from back to front, so its last entry is the cover on top.
    FLLibraryAsset* top = stackBooks.back().get();
    if (!top) {
        reportNil("topStackBook");
        return std::nullopt;
    }
    Ref<OBPredicate> base = predicateForLocalBooksWithSeriesID(top->seriesID());
    std::vector<Ref<FLLibraryAsset>> books;
    // Fills the visible range around the top book. With before 7 and a range of 6 cells from 4, 7
    // - 4 = 3 earlier books and 4 + 6 - 7 - 1 = 2 later ones join it, 6 in all. flyCovers relies
    // on this when it takes entry p for cell p + location.
    const int64_t location = int64_t(range.location), length = int64_t(range.length);
    if (const int64_t n = before - location; n > 0)
        books = adjacentSeriesBooksWithMaxCount_withSmallerSeriesSortKeys_basePredicate_forBook(library, uint64_t(n), true, base, top);
    books.push_back(Ref<FLLibraryAsset>(top));
    if (const int64_t n = location + length - before - 1; n > 0)
        for (Ref<FLLibraryAsset>& b : adjacentSeriesBooksWithMaxCount_withSmallerSeriesSortKeys_basePredicate_forBook(library, uint64_t(n), false, base, top))
            books.push_back(std::move(b));
    return books;
}

// Gathers what stays the same for the whole flight. Without a book the stack is empty, and the
// later steps still run.
FLSeriesContainerAnimator::CoverFlight FLSeriesContainerAnimator::makeCoverFlight() const {
    CoverFlight flight;
    if (_book) {
        Ref<OBPredicate> content = contentPredicateForSeriesID_onlyPurchased_forceCloud(FLLibrary::defaultLibrary().get(), _book->seriesID(), true, false);
        flight.stackBooks = seriesStackBooksMaximumCount_basePredicate_forBook(3, content, _book.get());
    }
    // Kept at 1 or more because N - 1 is used as the index of the top cover's place.
    flight.N = std::max<size_t>(1, flight.stackBooks.size());
    flight.slots.resize(FLSeriesFolderMaxItemsAllowed);
    // One size and one position animation serve all covers; addCover gives them new ends and
    // timing for each cover before adding them.
    flight.size = UXBasicAnimation::animationWithKeyPath("bounds.size");
    flight.position = UXBasicAnimation::animationWithKeyPath("position");
    // Spans are fractions of the whole animation, so the product is in seconds.
    flight.coverDuration = totalAnimationDuration() * span(Row::StackOpacity, _openingContainer).duration;
    return flight;
}

// Collects rectangles, books and images before any layer is made; flyCovers only reads them. The
// cover cache is dropped first so that the folder's image source is refreshed with the current
// stack books. When closing, the cells are measured in the series grid as it stands; when opening,
// the grid is moved to the offset that fetchBooksForShelf computes.
void FLSeriesContainerAnimator::prepareCovers(CoverFlight& flight) {
    FLBookshelfCellSeries* cell = seriesCell();
    if (_seriesAsset) FLSeriesCoverManager::sharedInstance()->invalidateCacheForSeriesId(_seriesAsset->seriesID());
    if (_regularShelfVC && _book) {
        Ref<OBObject> source = _regularShelfVC->seriesImageSourceForBook_andCell(_book.get(), cell);
        if (auto* series = dynamic_cast<BCSeriesCoverSource*>(source.get()))
            series->updateCoverSourcesFromInfos(std::vector<Ref<OBObject>>(flight.stackBooks.begin(), flight.stackBooks.end()));
    }
    int64_t columns = 0;
    calcForShelfViewController_numBigColumns_numBigRows(_seriesShelfVC.get(), &columns, nullptr);
    VXGridView* seriesGrid = _seriesShelfVC ? _seriesShelfVC->gridView() : nullptr;
    UXView* seriesView = _seriesShelfVC ? _seriesShelfVC->view() : nullptr;
    if (!_openingContainer && seriesGrid && seriesView) {
        flight.visRange = _seriesShelfVC->seriesVisibleCellsAtContentOffset_numCells_numColumns(
            seriesGrid->contentOffset(), _seriesShelfVC->numberOfCellsInGridView(seriesGrid), columns);
        if (found(flight.visRange)) {
            // One rectangle per visible cell, in the series view's coordinates. The book list will
            // start at the same first cell, so both can be read with one index.
            for (uint64_t i = 0; i < flight.visRange.length; ++i)
                flight.visibleRects.push_back(seriesGrid->convertRect_toView(seriesGrid->rectForCellAtIndex(int64_t(flight.visRange.location + i)), seriesView));
            flight.firstVisBook = _seriesShelfVC->bookAtIndex(flight.visRange.location);
        }
        for (const Ref<FLLibraryAsset>& b : flight.stackBooks) {
            const int64_t index = _seriesShelfVC->indexOfAsset(b.get());
            // A stack book that the series grid doesn't list borrows the place of cell 0, which
            // keeps stackRects in step with stackBooks.
            const int64_t at = index < 0 || index == int64_t(OBNotFound) ? 0 : index;
            flight.stackRects.push_back(seriesGrid->convertRect_toView(seriesGrid->rectForCellAtIndex(at), seriesView));
        }
        if (VXGridView* grid = _regularShelfVC ? _regularShelfVC->gridView() : nullptr) {
            // Brings the folder's cell into view at once, without a scroll of its own running
            // beside the flight. An unknown index falls back to the first cell.
            const int64_t index = seriesCellIndex();
            grid->scrollToCellAtIndex_animated(index < 0 || index == int64_t(OBNotFound) ? 0 : index, false);
        }
    }
    if (cell) flight.layoutRects = cell->layoutRectsWithCount(flight.N);
    FLLibrary* library = _regularShelfVC ? _regularShelfVC->mainLibrary() : nullptr;
    FLLibraryAsset* top = flight.stackBooks.empty() ? nullptr : flight.stackBooks.back().get();
    const int64_t before = top ? int64_t(countOfBooksInSeriesRelativeToBook_includeAllBooksInSeries_relation(library, top, _includeAllBooksInSeries,
                                                                                                           FLSeriesRelationBefore))
                               : 0;
    const int64_t after = top ? int64_t(countOfBooksInSeriesRelativeToBook_includeAllBooksInSeries_relation(library, top, _includeAllBooksInSeries,
                                                                                                          FLSeriesRelationAfter))
                              : 0;
    // When opening, no first visible book has been set, so this call also fills in the content
    // offset and the range of cells. Both are needed below and in flyCovers.
    std::optional<std::vector<Ref<FLLibraryAsset>>> big = fetchBooksForShelf(_seriesShelfVC.get(), flight.stackBooks, flight.firstVisBook.get(),
                                                                            flight.visRange, columns, before, after, &_seriesAnimContentOffset,
                                                                            &flight.seriesRange);
    // A missing list is reported but doesn't stop the transition: with no grid books, only the
    // stack's own covers fly.
    if (!big) reportNil("bigBooks");
    flight.bigBooks = big ? std::move(*big) : std::vector<Ref<FLLibraryAsset>>{};
    if (_regularShelfVC) {
        flight.bigImages = _regularShelfVC->imagesForBooks(flight.bigBooks);
        flight.stackImages = _regularShelfVC->imagesForBooks(flight.stackBooks);
    }
    // Must follow the fetch, which writes the offset. Moving the grid now makes the cells'
    // positions agree with the targets that flyCovers computes.
    if (_openingContainer && seriesGrid) seriesGrid->setContentOffset_animated(_seriesAnimContentOffset, false);
}

// Works in two passes. The first makes a cover for each book in the grid's range and notes in the
// slots which of them belong to the stack. The second lifts those covers to the front and makes
// covers for stack books the first pass didn't meet.
void FLSeriesContainerAnimator::flyCovers(CoverFlight& flight) {
    _coverLayers.clear();
    flight.seriesBannerIsKind1 = bannerKindOf(_seriesAsset.get()) == kBannerKind1;
    // Books outside the stack use the top cover's place as their folder end, so they seem to come
    // out of the folder or go back into it.
    const GFRect top = flight.layoutRects.empty() ? GFRect{} : flight.layoutRects[flight.N - 1];
    VXGridView* seriesGrid = _seriesShelfVC ? _seriesShelfVC->gridView() : nullptr;
    const uint64_t location = found(flight.seriesRange) ? flight.seriesRange.location : 0;
    for (size_t p = 0; p < flight.bigBooks.size(); ++p) {
        FLLibraryAsset* book = flight.bigBooks[p].get();
        GFRect target{};
        if (_openingContainer && _seriesShelfVC && seriesGrid) {
            target = _seriesShelfVC->seriesRectForCellAtIndex(int64_t(p + location));
            // The cell's place relative to the planned offset is put back into the grid's content
            // by its actual offset and inset. A cell at y 900 with both offsets 600 and a top
            // inset of 20 goes to 300 and then to 920. addCover later converts the result to the
            // series view.
            target.origin.y -= _seriesAnimContentOffset.y;
            target.origin.x += seriesGrid->contentOffset().x + seriesGrid->contentInset().left;
            target.origin.y += seriesGrid->contentOffset().y + seriesGrid->contentInset().top;
        } else if (p < flight.visibleRects.size()) {
            target = flight.visibleRects[p];
        }
        UXImage* image = p < flight.bigImages.size() ? flight.bigImages[p].get() : nullptr;
        addCover(flight, _findBookIndexInArray_withBook(flight.stackBooks, book), image, book, top, target);
    }
    VXGridView* grid = _regularShelfVC ? _regularShelfVC->gridView() : nullptr;
    const GFRect view = _regularShelfVC ? _regularShelfVC->view()->bounds() : GFRect{};
    // Two rows of the regular shelf. A stack book far away in the series is pulled to within this
    // distance of the view's edges, which limits how far its cover travels. With rows of 270
    // points, rs is 540, and a cell at y -3000 is treated as lying at -540.
    const GFFloat rs = grid ? 2 * (grid->cellSize().height + grid->cellSpacing().height) : 0;
    // Runs from the back of the stack to the front: each cover goes directly below the banners and
    // so above the ones placed before it, leaving the top book's cover highest.
    for (size_t i = 0; i < flight.N && i < flight.slots.size(); ++i) {
        if (Ref<UXLayer> taken = flight.slots[i]) {
            // Stack covers end above the others, the top stack book above all.
            if (_containerLayer && _bannerLayer) _containerLayer->insertSublayer_below(taken.get(), _bannerLayer.get());
            continue;
        }
        GFRect target = i < flight.stackRects.size() ? flight.stackRects[i] : GFRect{};
        if (target.origin.y < view.origin.y - rs) target.origin.y = view.origin.y - rs;
        else if (maxY(target) > maxY(view) + rs) target.origin.y = maxY(view) + rs;
        UXImage* image = i < flight.stackImages.size() ? flight.stackImages[i].get() : nullptr;
        FLLibraryAsset* book = i < flight.stackBooks.size() ? flight.stackBooks[i].get() : nullptr;
        addCover(flight, int64_t(i), image, book, i < flight.layoutRects.size() ? flight.layoutRects[i] : top, target);
    }
}

// Makes one cover layer. S is its place in the folder and G its cell in the series grid for both
// directions; closing plays the same from and to values in reverse. An index of -1 marks a cover
// that isn't part of the stack.
void FLSeriesContainerAnimator::addCover(CoverFlight& flight, int64_t a, UXImage* image, FLLibraryAsset* book, GFRect S, GFRect G) {
    const int64_t slots = int64_t(flight.slots.size());
    // Each slot holds one cover. A second cover for the same stack book flies as an ordinary one
    // and leaves the slot's layer in place.
    if (a >= 0 && a < slots && flight.slots[size_t(a)]) a = -1;
    const bool stackCover = a >= 0;
    if (stackCover && size_t(a) < flight.layoutRects.size()) S = flight.layoutRects[size_t(a)];
    const double T = totalAnimationDuration();
    Ref<UXLayer> cover = UXLayer::make();
    cover->setContentsGravity(std::string(UXGravityResizeAspect));
    // Stays invisible unless an image is set below, so a book without one shows no empty frame.
    cover->setOpacity(0);
    cover->setFrame(S);
    Ref<UXMediaTimingFunction> ease = UXMediaTimingFunction::functionWithName(UXMediaTimingFunctionEaseInEaseOut);
    if (stackCover && a < slots) {
        flight.slots[size_t(a)] = cover;
        // Covers under the top one are dimmed in the folder and reach full opacity in the grid.
        // With N = 3, index 1 takes the second cover's opacity, index 0 the third's, and index 2
        // doesn't fade.
        if (size_t(a) + 1 < flight.N) {
            Ref<UXBasicAnimation> fade = UXBasicAnimation::animationWithKeyPath("opacity");
            const float from = size_t(a) + 2 == flight.N ? FLSeriesFolderSecondCoverOpacity : FLSeriesFolderThirdCoverOpacity;
            fade->setFromValue(OBValue(double(from)));
            fade->setToValue(OBValue(1.0));
            setupAnimTiming(fade.get(), !_openingContainer, false, ease.get(), 0, flight.coverDuration, T);
            flAddSeriesAnimation(cover.get(), fade.get(), "opacity");
        }
    }
    GFRect I{};
    if (image) {
        cover->setContents(Ref<OBObject>(image));
        cover->setOpacity(1.0f);
        I = imageRectIn(G.size, image);
    }
    if (_containerLayer) {
        // Banners have a layer of their own that must remain above all covers, so covers are
        // inserted beneath it where it exists.
        if (_bannerLayer) _containerLayer->insertSublayer_below(cover.get(), _bannerLayer.get());
        else _containerLayer->addSublayer(cover.get());
    }
    GFRect E{{G.origin.x + I.origin.x, G.origin.y + I.origin.y}, I.size};
    // Only opening targets are still in the grid's coordinates; the closing ones were converted
    // when they were measured.
    if (_openingContainer && _seriesShelfVC && _seriesShelfVC->gridView()) E = _seriesShelfVC->gridView()->convertRect_toView(E, _seriesShelfVC->view());
    Ref<UXMediaTimingFunction> standard = UXMediaTimingFunction::functionWithName(UXMediaTimingFunctionDefault);
    const Span scene = span(Row::Scene, _openingContainer);
    flight.size->setFromValue(obBox(S.size));
    flight.size->setToValue(obBox(E.size));
    setupAnimTiming(flight.size.get(), !_openingContainer, true, standard.get(), scene.delay * T, scene.duration * T, T);
    flAddSeriesAnimation(cover.get(), flight.size.get(), "bounds.size");
    flight.position->setFromValue(obBox(flCentreOf(S)));
    flight.position->setToValue(obBox(flCentreOf(E)));
    setupAnimTiming(flight.position.get(), !_openingContainer, true, standard.get(), scene.delay * T, scene.duration * T, T);
    flAddSeriesAnimation(cover.get(), flight.position.get(), "position");
    _coverLayers.push_back(cover);
    // The layer is already recorded in _coverLayers and animated, but without an image there is no
    // edge to attach a banner to.
    if (!image) return;

    const GFRect Is = imageRectIn(S.size, image);
    const Span sceneSeconds{scene.delay * T, scene.duration * T};
    // The top cover also carries the folder's banner, as a sublayer, so its positions are in the
    // cover's own coordinates. It ends at E's width because the cover's final size is exactly the
    // image's.
    if (a >= 0 && size_t(a) + 1 == flight.N) {
        // When the book's banner and the series' are both of kind 1, the folder's banner stays
        // visible to the end and stands in for the book's own. Otherwise it fades out and the book
        // gets a separate banner below.
        const bool match = bannerKindOf(book) == kBannerKind1 && flight.seriesBannerIsKind1;
        const bool rtl = _seriesAsset && isRightToLeft(_seriesAsset.get());
        FLBookshelfCellSeries* cell = seriesCell();
        BannerRequest series;
        series.reverse = !_openingContainer;
        series.bannerImage = _openingContainer && cell ? cell->bannerImage() : nullptr;
        series.bookInfo = _seriesAsset.get();
        series.scale = sceneSeconds;
        series.opacity = {0, flight.coverDuration};
        series.total = T;
        series.scaleCurve = standard;
        series.opacityCurve = ease;
        series.from = {rtl ? Is.origin.x : maxX(Is), 0};
        series.to = {rtl ? 0 : E.size.width, 0};
        series.fromOpacity = cell ? 1 : 0;
        series.toOpacity = match ? 1 : 0;
        series.rightToLeft = rtl;
        if (Ref<UXLayer> banner = bannerLayerAndAnimations(series)) cover->addSublayer(banner.get());
        if (match) return;
    }
    if (!_bannerLayer || !book) return;
    const bool rtl = isRightToLeft(book);
    BannerRequest own;
    own.reverse = !_openingContainer;
    own.bookInfo = book;
    own.scale = sceneSeconds;
    own.total = T;
    own.scaleCurve = standard;
    // This banner lives in the shared banner layer, not in the cover, so its folder end is
    // converted from the cover's coordinates, while E is already in the view's.
    own.from = _bannerLayer->convertPoint_fromLayer({rtl ? Is.origin.x : maxX(Is), Is.origin.y * 0.5}, cover.get());
    own.to = {rtl ? E.origin.x : maxX(E), E.origin.y};
    // Shrinks the banner in proportion to the cover at the folder end: a folder cover 60 high
    // against a cell 150 high gives 0.4. A cell without height gives 1 and avoids dividing by
    // zero.
    own.fromSizeScalar = G.size.height > 0 ? S.size.height / G.size.height : 1;
    own.toSizeScalar = 1;
    own.fromOpacity = 0;
    own.toOpacity = 1;
    own.rightToLeft = rtl;
    if (Ref<UXLayer> banner = bannerLayerAndAnimations(own)) _bannerLayer->addSublayer(banner.get());
}

// Uses the image in the request if there is one, else draws it from the book's banner kind and
// price, which needs the series shelf. Returns null when there is no image, so callers must test
// before adding the layer.
Ref<UXLayer> FLSeriesContainerAnimator::bannerLayerAndAnimations(const BannerRequest& r) {
    Ref<UXImage> image = r.bannerImage;
    if (!image && r.bookInfo && _seriesShelfVC) {
        bool cloud = false;
        const int32_t kind = bannerKindOf(r.bookInfo, &cloud);
        FLLibraryBookListViewModel* model = _seriesShelfVC->viewModel();
        Ref<FLLibraryBookListItemViewModel> item = model ? model->bookListItemForBook(r.bookInfo) : nullptr;
        image = FLBookshelfCell::createBannerImageWithType_bannerText_isCloudBook_isRTLBook_traitCollection(
            kind, item ? item->priceString() : std::nullopt, cloud, r.rightToLeft, _seriesShelfVC->traitCollection().get());
    }
    if (!image) return nullptr;
    Ref<UXLayer> banner = UXLayer::make();
    banner->setContents(Ref<OBObject>(image));
    banner->setContentsGravity(std::string(UXGravityResizeAspect));
    // Anchoring at the top corner on the outer side makes the position name that corner, so the
    // banner keeps to the cover's edge while its size changes. A banner 40 wide placed at x 120
    // covers 80 to 120, or 120 to 160 when read right to left.
    banner->setAnchorPoint({r.rightToLeft ? 0.0 : 1.0, 0});
    const GFSize size = image->size();
    banner->setBounds({{0, 0}, {size.width * r.toSizeScalar, size.height * r.toSizeScalar}});
    banner->setPosition(r.to);
    Ref<UXBasicAnimation> position = UXBasicAnimation::animationWithKeyPath("position");
    position->setFromValue(obBox(r.from));
    position->setToValue(obBox(r.to));
    setupAnimTiming(position.get(), r.reverse, true, r.scaleCurve.get(), r.scale.delay, r.scale.duration, r.total);
    flAddSeriesAnimation(banner.get(), position.get(), "position");
    Ref<UXBasicAnimation> scale = UXBasicAnimation::animationWithKeyPath("bounds.size");
    // For an image of 40 by 20 with scalars 0.4 and 1, the size runs from 16 by 8 to 40 by 20. It
    // shares the position's timing so that corner and size arrive together.
    scale->setFromValue(obBox(GFSize{size.width * r.fromSizeScalar, size.height * r.fromSizeScalar}));
    scale->setToValue(obBox(GFSize{size.width * r.toSizeScalar, size.height * r.toSizeScalar}));
    setupAnimTiming(scale.get(), r.reverse, true, r.scaleCurve.get(), r.scale.delay, r.scale.duration, r.total);
    flAddSeriesAnimation(banner.get(), scale.get(), "bounds.size");
    // A request without an opacity curve gets movement and scaling only.
    if (r.opacityCurve) {
        Ref<UXBasicAnimation> fade = UXBasicAnimation::animationWithKeyPath("opacity");
        fade->setFromValue(OBValue(double(r.fromOpacity)));
        fade->setToValue(OBValue(double(r.toOpacity)));
        setupAnimTiming(fade.get(), r.reverse, false, r.opacityCurve.get(), r.opacity.delay, r.opacity.duration, r.total);
        flAddSeriesAnimation(banner.get(), fade.get(), "opacity");
    }
    return banner;
}
