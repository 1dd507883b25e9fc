// The bookshelf's answers to the books views' cover hooks, from its grid: the cover of a book on
// the shelf and where it stands, its shadow, whether it is fully in view, scrolling to it, the
// covers that fly when books move to another collection, and the firm-press preview of a cover.
#include "app/library/bookshelf/FLLibraryBookshelfViewController.h"

#include "app/library/bookshelf/FLBookshelfCell.h"
#include "app/library/bookshelf/FLLibraryBookshelfBackgroundView.h"
#include "app/library/booksviews/FLLibraryPreviewHosting.h"
#include "app/library/booksviews/FLLibraryPreviewPresenting.h"
#include "app/library/booksviews/VXCollectionChangeParameters.h"
#include "app/library/gridview/VXGridView.h"
#include "app/library/gridview/VXGridViewCell.h"
#include "app/mediacore/views/VXToolbar.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXPanGestureRecognizer.h"
#include "platform/ui/UXPreviewingContext.h"

#include <cmath>

namespace {
// The fallback pass of a collection move makes at most this many cells.
constexpr size_t kFallbackParameters = 15;
// The comparison below is strict, so an edge that is off by exactly 0.5 already counts as
// different.
constexpr GFFloat kRectTolerance = 0.5;

// Compares each edge value on its own. A cell 150 high of which 149.7 lies inside the grid's
// bounds differs by 0.3 and passes as equal, while 149.5 does not. This keeps fractional layout
// from causing a needless scroll in scrollToMakeCellCompletelyVisibleForBook.
bool almostEqual(GFRect a, GFRect b) {
    return std::abs(a.origin.x - b.origin.x) < kRectTolerance && std::abs(a.origin.y - b.origin.y) < kRectTolerance &&
           std::abs(a.size.width - b.size.width) < kRectTolerance && std::abs(a.size.height - b.size.height) < kRectTolerance;
}
}  // namespace

// Must be paired with cleanupAfterTransition, which undoes both steps.
void FLLibraryBookshelfViewController::prepareForTransition(VXTransition*) {
    if (_gridView) _gridView->hideCells();
    // Alpha is used and the hidden flag is left alone, because the series code owns that flag.
    // Setting alpha back to 1 afterwards therefore does not reveal a toolbar that was hidden for
    // another reason.
    if (_toolbar) _toolbar->setAlpha(0);
}

void FLLibraryBookshelfViewController::cleanupAfterTransition(VXTransition*) {
    if (_gridView) _gridView->showCells();
    if (_toolbar) _toolbar->setAlpha(1);
}

UXLayer* FLLibraryBookshelfViewController::backgroundLayerForStoreTransition() { return _backgroundView ? _backgroundView->layer() : nullptr; }

UXLayer* FLLibraryBookshelfViewController::contentLayerForStoreTransition() { return _gridView ? _gridView->layer() : nullptr; }

// Returns null when the book is not on the shelf, when its cell is not visible, and when the cell
// shows generic artwork. A caller that needs to tell these apart can ask the cover rect, which
// reports generic artwork separately.
Ref<UXImage> FLLibraryBookshelfViewController::impl_coverImageForObject(FLLibraryAsset* book) {
    const int64_t index = indexOfAsset(book);
    // The grid may have no visible cell at this index; dynamic_cast passes a null pointer through,
    // so one test of cell covers that and a cell of another type.
    auto* cell = index == OBNotFound || !_gridView ? nullptr : dynamic_cast<FLBookshelfCell*>(_gridView->visibleCellForIndex(index));
    if (!cell || cell->usingGenericArtwork()) return nullptr;
    return cell->imageView() ? Ref<UXImage>(cell->imageView()->image()) : nullptr;
}

// The result has three forms: the image rect in the coordinates of view() for a visible cell, a 1
// by 1 rect for a book scrolled away, and a zero rect for a book that is not on the shelf or when
// there is no grid.
GFRect FLLibraryBookshelfViewController::impl_coverRectForObject_generic(FLLibraryAsset* book, bool* generic) {
    // Set before any early return, so a caller that passes a pointer always reads a defined value.
    // The pointer itself is optional.
    if (generic) *generic = false;
    const int64_t index = indexOfAsset(book);
    if (index == OBNotFound || !_gridView) return GFRectZero;
    if (auto* cell = dynamic_cast<FLBookshelfCell*>(_gridView->visibleCellForIndex(index))) {
        if (generic) *generic = cell->usingGenericArtwork();
        return cell->convertRect_toView(cell->imageRectForBounds(cell->bounds()), view());
    }
    // Scrolled away: a point in the middle of the grid.
    const GFRect grid = _gridView->frame();
    // The size is 1 by 1 and not zero, so the rect stays distinct from the GFRectZero given for a
    // book the shelf does not hold. A grid of 768 by 900 gives the point 384, 450.
    return {{grid.size.width / 2, grid.size.height / 2}, {1, 1}};
}

// The rect is relative to the cover image, not to the cell or the view. With the image at 10, 20
// in the cell and the shadow at 6, 18, the result starts at -4, -2 and keeps the shadow's size.
GFRect FLLibraryBookshelfViewController::impl_shadowRectForObject(FLLibraryAsset* book) {
    const int64_t index = indexOfAsset(book);
    auto* cell = index == OBNotFound || !_gridView ? nullptr : dynamic_cast<FLBookshelfCell*>(_gridView->visibleCellForIndex(index));
    // Without a bookshelf cell the cover hook supplies the answer, which is then its one-point
    // rect or GFRectZero.
    if (!cell) return coverRectForObject(book);
    const GFRect image = cell->imageRectForBounds(cell->bounds());
    GFRect shadow = cell->shadowRectForBounds(cell->bounds());
    shadow.origin.x -= image.origin.x;
    shadow.origin.y -= image.origin.y;
    return shadow;
}

// Tests the index against the visible range first and the cell's geometry second, since a cell in
// that range may still be cut off at the top or bottom edge.
bool FLLibraryBookshelfViewController::impl_isBookFullyVisible(FLLibraryAsset* book) {
    const int64_t index = indexOfAsset(book);
    if (index == OBNotFound || !_gridView) return false;
    const OBRange visible = _gridView->rangeOfVisibleCells();
    // The cast to unsigned comes after the OBNotFound test above. The end of the range is
    // exclusive: location 6 with length 9 accepts indexes 6 to 14.
    if (uint64_t(index) < visible.location || uint64_t(index) >= visible.location + visible.length) return false;
    const GFRect cell = _gridView->rectForCellAtIndex(index);
    const GFFloat top = _gridView->contentOffset().y;
    // The bottom inset of the scroll indicator is taken off the usable height. With an offset of
    // 200, a height of 1000 and an inset of 44, a cell must lie between 200 and 1156. Only the
    // vertical edges are compared.
    return GFRectGetMinY(cell) >= top &&
           GFRectGetMaxY(cell) <= top + _gridView->bounds().size.height - _gridView->scrollIndicatorInsets().bottom;
}

void FLLibraryBookshelfViewController::impl_scrollToMakeObjectVisible(FLLibraryAsset* book) {
    const int64_t index = indexOfAsset(book);
    if (index != OBNotFound && _gridView) _gridView->scrollToCellAtIndex_animated(index, false);
}

void FLLibraryBookshelfViewController::scrollToMakeCellCompletelyVisibleForBook_animated_completionBlock(FLLibraryAsset* book, bool animated,
                                                                                                       std::function<void()> completion) {
    if (!_gridView) return;
    int64_t index = indexOfAsset(book);
    // A book that is not on the shelf, null included, scrolls to the first cell instead of doing
    // nothing.
    if (index == OBNotFound) index = 0;
    const GFRect cell = _gridView->rectForCellAtIndex(index);
    // A cell that lies wholly inside the bounds is equal to its intersection with them. In that
    // case no scroll starts, so no end-of-animation callback would follow and the completion has
    // to run here.
    if (almostEqual(cell, GFRectIntersection(cell, _gridView->bounds()))) {
        if (completion) completion();
        return;
    }
    if (animated) {
        // Stored before the scroll starts, so it is in place when
        // scrollViewDidEndScrollingAnimation looks for it.
        _scrollCellToVisibleCompletionBlock = std::move(completion);
        _gridView->scrollToCellAtIndex_animated(index, true);
        return;
    }
    // This scroll has no animation to wait for, so the completion runs directly after it and is
    // not stored.
    _gridView->scrollToCellAtIndex_animated(index, false);
    if (completion) completion();
}

void FLLibraryBookshelfViewController::scrollViewDidEndScrollingAnimation(UXScrollView* scrollView) {
    FLLibraryBooksViewController::scrollViewDidEndScrollingAnimation(scrollView);
    // An animation that ended without a stored completion, such as one started elsewhere, leaves
    // an empty function here and the body is skipped.
    if (std::function<void()> completion = std::move(_scrollCellToVisibleCompletionBlock)) {
        // A moved-from std::function has an unspecified value, so the member is emptied
        // explicitly. This happens before the call, so a completion that starts another animated
        // scroll can store its own block without losing it.
        _scrollCellToVisibleCompletionBlock = nullptr;
        completion();
    }
}

// Makes two passes. The first takes only books with a visible cell; one hit is enough to return,
// and the books out of view are then left out. The second runs only when the first found nothing.
std::vector<Ref<VXCollectionChangeParameters>> FLLibraryBookshelfViewController::impl_collectionChangeParametersForObjects(
    const std::vector<Ref<FLLibraryAsset>>& books) {
    std::vector<Ref<VXCollectionChangeParameters>> parameters;
    for (const Ref<FLLibraryAsset>& book : books)
        if (Ref<VXCollectionChangeParameters> p = collectionChangeParametersForObject_visibleOnly(book.get(), true)) parameters.push_back(p);
    if (!parameters.empty()) return parameters;
    // The limit counts books tried, not results. Of 40 books the first 15 are tried, and if 3 of
    // them have no image the result holds 12.
    for (size_t i = 0; i < books.size() && i < kFallbackParameters; ++i)
        if (Ref<VXCollectionChangeParameters> p = collectionChangeParametersForObject_visibleOnly(books[i].get(), false)) parameters.push_back(p);
    return parameters;
}

// Returns null when the book is not on the shelf or no image can be had for it; the list version
// above drops such books.
Ref<VXCollectionChangeParameters> FLLibraryBookshelfViewController::impl_collectionChangeParametersForObject_visibleOnly(FLLibraryAsset* book,
                                                                                                                      bool visibleOnly) {
    const int64_t index = indexOfAsset(book);
    if (index == OBNotFound || !_gridView) return nullptr;
    Ref<VXGridViewCell> cell(_gridView->visibleCellForIndex(index));
    // Asks this controller's own grid data source method for a cell, so that a book out of view
    // can still supply a cover. With visibleOnly set this is skipped and no cell is made.
    if (!cell && !visibleOnly) cell = Ref<VXGridViewCell>(gridView_cellForIndex(_gridView.get(), index));
    // Any grid cell with an image will do here. Generic artwork is not filtered out, unlike in
    // impl_coverImageForObject.
    Ref<UXImage> image = cell && cell->imageView() ? Ref<UXImage>(cell->imageView()->image()) : nullptr;
    if (!image) return nullptr;
    Ref<VXCollectionChangeParameters> parameters = VXCollectionChangeParameters::make();
    // The shelf is treated as one section, so the row is the book's index on the shelf.
    parameters->setIndexPath(OBIndexPath::indexPathForRow_inSection(index, 0));
    parameters->setPrimaryView(cell);
    parameters->setImage(image);
    return parameters;
}

// --- Peek and pop ---------------------------------------------------------------------------------------------

FLBookshelfCell* FLLibraryBookshelfViewController::_hitCellForPosition_inSourceView(GFPoint point, UXView* source) {
    if (!_gridView) return nullptr;
    // The hit test gives the deepest view under the point, often a subview of a cell, so the loop
    // climbs the superviews until it meets a bookshelf cell. The point is converted first because
    // it arrives in the coordinates of the source view.
    for (UXView* v = _gridView->hitTest_withEvent(_gridView->convertPoint_fromView(point, source), nullptr); v; v = v->superview())
        if (auto* cell = dynamic_cast<FLBookshelfCell*>(v)) return cell;
    return nullptr;
}

// Stops the grid's scrolling gesture so that the shelf does not scroll under a preview.
void FLLibraryBookshelfViewController::_cancelPanGR() {
    UXPanGestureRecognizer* pan = _gridView ? _gridView->panGestureRecognizer() : nullptr;
    if (!pan) return;
    // A recognizer that has not begun can only fail, while one that is under way must be
    // cancelled. In its other states it has already finished and is left as it is.
    if (pan->state() == UXGestureRecognizerStatePossible) pan->setState(UXGestureRecognizerStateFailed);
    else if (pan->state() == UXGestureRecognizerStateBegan || pan->state() == UXGestureRecognizerStateChanged)
        pan->setState(UXGestureRecognizerStateCancelled);
}

Ref<UXViewController> FLLibraryBookshelfViewController::previewingContext_viewControllerForLocation(UXPreviewingContext* context,
                                                                                                 GFPoint location) {
    FLBookshelfCell* cell = context ? _hitCellForPosition_inSourceView(location, context->sourceView()) : nullptr;
    // A cell held by the user is being moved, so a firm press then gives no preview. A found cell
    // also implies that the grid exists, which is why _gridView needs no test of its own here.
    if (!cell || _gridView->grabbedCell()) return nullptr;
    Ref<FLLibraryAsset> hit = assetAtIndex(uint64_t(_gridView->indexForCell(cell)));
    Ref<UXViewController> preview = flPreviewForPressedObject(hit.get(), mainLibrary(), this, context, location, _previewPresenter);
    if (!preview) return nullptr;
    // Done only once there is a preview to show; a press that yields none leaves the pan gesture
    // running.
    _cancelPanGR();
    return preview;
}

void FLLibraryBookshelfViewController::willPresentPreviewViewController_forLocation_inSourceView(UXViewController* preview, GFPoint location,
                                                                                                UXView* source) {
    // The preview grows out of the pressed cover.
    if (FLBookshelfCell* cell = _hitCellForPosition_inSourceView(location, source); cell && _previewer && source)
        _previewer->setSourceRect(cell->convertRect_toView(cell->previewBounds(), source));
    // Runs even if no cell was found under the point. The source rect is then left unchanged, but
    // the presenter is still told.
    flPreviewWillPresent(_previewPresenter.get(), preview, location, source);
}

void FLLibraryBookshelfViewController::previewingContext_commitViewController(UXPreviewingContext* context, UXViewController* controller) {
    flPreviewCommit(_previewPresenter, context, controller);
}

void FLLibraryBookshelfViewController::didDismissPreviewViewController_committing(UXViewController* preview, bool committing) {
    flPreviewDidDismiss(_previewPresenter, preview, committing);
}

void FLLibraryBookshelfViewController::obRegisterCoverHooks(OBRegistry& r) {
    using C = FLLibraryBookshelfViewController;
    // The hooks added with dispatched are the impl_ methods, which the code above reaches through
    // the names without that prefix, as in coverRectForObject. Each selector must have as many
    // colons as its method has parameters, in the same order.
    r.extend<C>()
        .adopts("UXViewControllerPreviewingDelegate")
        .exposed("prepareForTransition:", &C::prepareForTransition)
        .exposed("cleanupAfterTransition:", &C::cleanupAfterTransition)
        .exposed("backgroundLayerForStoreTransition", &C::backgroundLayerForStoreTransition)
        .exposed("contentLayerForStoreTransition", &C::contentLayerForStoreTransition)
        .dispatched("coverImageForObject:", &C::impl_coverImageForObject)
        .dispatched("coverRectForObject:generic:", &C::impl_coverRectForObject_generic)
        .dispatched("shadowRectForObject:", &C::impl_shadowRectForObject)
        .dispatched("isBookFullyVisible:", &C::impl_isBookFullyVisible)
        .dispatched("scrollToMakeObjectVisible:", &C::impl_scrollToMakeObjectVisible)
        .dispatched("collectionChangeParametersForObjects:", &C::impl_collectionChangeParametersForObjects)
        .dispatched("collectionChangeParametersForObject:visibleOnly:", &C::impl_collectionChangeParametersForObject_visibleOnly)
        .exposed("scrollToMakeCellCompletelyVisibleForBook:animated:completionBlock:",
                 &C::scrollToMakeCellCompletelyVisibleForBook_animated_completionBlock)
        .exposed("previewingContext:viewControllerForLocation:", &C::previewingContext_viewControllerForLocation)
        .exposed("previewingContext:commitViewController:", &C::previewingContext_commitViewController)
        .exposed("willPresentPreviewViewController:forLocation:inSourceView:", &C::willPresentPreviewViewController_forLocation_inSourceView)
        .exposed("didDismissPreviewViewController:committing:", &C::didDismissPreviewViewController_committing)
        .exposed("_hitCellForPosition:inSourceView:", &C::_hitCellForPosition_inSourceView)
        .exposed("_cancelPanGR", &C::_cancelPanGR);
}
