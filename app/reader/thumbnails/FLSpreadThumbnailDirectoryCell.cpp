/*
 * Puts a spread view in place of the base cell's single page and sizes it by which of its two
 * pages are there. Layout reads that from the page numbers, so they must be set before the cell is
 * laid out. Preparing for reuse empties both pages.
 */
#include "app/reader/thumbnails/FLSpreadThumbnailDirectoryCell.h"

#include "app/reader/thumbnails/FLThumbnailGeometry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(FLSpreadThumbnailDirectoryCell);

FLSpreadThumbnailView* FLSpreadThumbnailDirectoryCell::spreadView() {
    if (!_spreadView) {
        _spreadView = FLSpreadThumbnailView::make();
        addSubview(_spreadView.get());
    }
    return _spreadView.get();
}

GFRect FLSpreadThumbnailDirectoryCell::impl_contentRectForBounds(GFRect) {
    // From the cell's own bounds, whatever was offered.
    const GFRect b = bounds();
    const bool left = !spreadView()->leftPageView()->isEmptyPage(), right = !spreadView()->rightPageView()->isEmptyPage();
    if (!left && !right) return GFRectZero;
    // The spread view gives a lone page its whole frame, so the frame is halved here to keep the
    // page at its usual size and side. In a 200 by 130 cell, a right page alone gets x 100 and
    // width 100.
    if (!left) return {{b.origin.x + b.size.width / 2, b.origin.y}, {b.size.width / 2, b.size.height}};
    if (!right) return {b.origin, {b.size.width / 2, b.size.height}};
    return b;
}

void FLSpreadThumbnailDirectoryCell::impl_layoutSubviews() {
    obSendSuper<void>(this, obClassOf<FLThumbnailDirectoryCell>(), OB_SEL("layoutSubviews"));
    // The page view of a single-page cell has no page here: the spread shows them.
    pageView()->setHidden(true);
    // The spread view is a child of the cell, not of the content view, so a rectangle taken from
    // the cell's own bounds is in the right coordinates.
    spreadView()->setFrame(contentRectForBounds(contentView()->bounds()));
}

void FLSpreadThumbnailDirectoryCell::impl_prepareForReuse() {
    obSendSuper<void>(this, obClassOf<FLThumbnailDirectoryCell>(), OB_SEL("prepareForReuse"));
    for (FLPageThumbnailView* page : {spreadView()->leftPageView(), spreadView()->rightPageView()}) {
        page->setImage(nullptr);
        // Changing the number also drops the page's title, so nothing of the old page is left.
        page->setPageNumber(uint64_t(FLThumbnailNotFound));
    }
}

void FLSpreadThumbnailDirectoryCell::obRegister(OBRegistry& r) {
    using C = FLSpreadThumbnailDirectoryCell;
    r.def<C, FLThumbnailDirectoryCell>("FLSpreadThumbnailDirectoryCell")
        .ivar("_spreadView", &C::_spreadView)
        .exposed("spreadView", &C::spreadView)
        .dispatched("layoutSubviews", &C::impl_layoutSubviews)
        .dispatched("prepareForReuse", &C::impl_prepareForReuse)
        .dispatched("contentRectForBounds:", &C::impl_contentRectForBounds);
}
