/*
 * Lays two page views side by side with a spine image over the join, or gives a lone page the
 * whole frame. The page views and the spine are made when first asked for, by a caller or by
 * layout. Whether a page counts as present is read from its page number, both for the size asked
 * for and for the layout, so the numbers should be set before either.
 */
#include "app/reader/thumbnails/FLSpreadThumbnailView.h"

#include "app/reader/thumbnails/FLThumbnailImages.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXImage.h"

#include <cmath>

OB_REGISTERS(FLSpreadThumbnailView);

Ref<FLPageThumbnailView> FLSpreadThumbnailView::newPageView() {
    Ref<FLPageThumbnailView> page = FLPageThumbnailView::make();
    page->setShowsPageNumber(false);
    // Pages go in at the bottom, so the spine stays above them even if it was made first.
    insertSubview_atIndex(page.get(), 0);
    // A new page view has no useful frame until layoutPages gives it one.
    setNeedsLayout();
    return page;
}

FLPageThumbnailView* FLSpreadThumbnailView::leftPageView() {
    if (!_leftPageView) _leftPageView = newPageView();
    return _leftPageView.get();
}

FLPageThumbnailView* FLSpreadThumbnailView::rightPageView() {
    if (!_rightPageView) _rightPageView = newPageView();
    return _rightPageView.get();
}

UXImageView* FLSpreadThumbnailView::gutter() {
    if (!_gutter) {
        _gutter = UXImageView::makeWithImage(FLThumbnailImageNamed("pb-toc-spread-gradient"));
        _gutter->setContentMode(UXViewContentModeScaleToFill);
        addSubview(_gutter.get());
    }
    return _gutter.get();
}

void FLSpreadThumbnailView::setHidesSpine(bool hides) {
    if (hides == _hidesSpine) return;
    _hidesSpine = hides;
    setNeedsLayout();
}

GFSize FLSpreadThumbnailView::impl_sizeThatFits(GFSize) {
    const bool left = !leftPageView()->isEmptyPage(), right = !rightPageView()->isEmptyPage();
    // The size offered is ignored: with a page size of 100 by 130, two pages ask for 200 by 130,
    // one for 100 by 130 and none for zero.
    if (left && right) return {2 * _pageSize.width, _pageSize.height};
    if (!left && !right) return GFSizeZero;
    return _pageSize;
}

void FLSpreadThumbnailView::layoutPages() {
    FLPageThumbnailView* left = leftPageView();
    FLPageThumbnailView* right = rightPageView();
    // The hidden flags are set afresh in each layout and tested below to choose between a spread
    // and a lone page.
    left->setHidden(left->isEmptyPage());
    right->setHidden(right->isEmptyPage());
    const GFRect b = bounds();
    UXImageView* spine = gutter();
    if (!left->isHidden() && !right->isHidden()) {
        // Rounding down gives both pages the same whole width: 201 points make two of 100, with
        // the spare point at the right.
        const GFFloat half = std::floor(b.size.width / 2);
        left->setFrame({b.origin, {half, b.size.height}});
        right->setFrame({{b.origin.x + half, b.origin.y}, {half, b.size.height}});
        spine->setHidden(_hidesSpine);
        // A spine without an image gets no width.
        const GFFloat w = spine->image() ? spine->image()->size().width : 0;
        // Centred on the full bounds: a 20 point spine in a 200 point view runs from 90 to 110.
        spine->setFrame({{GFRectGetMidX(b) - w / 2, 0}, {w, b.size.height}});
        return;
    }
    spine->setHidden(true);
    // Both get the whole frame, as at least one of them is hidden and the other, if there is one,
    // fills the view.
    left->setFrame(b);
    right->setFrame(b);
}

void FLSpreadThumbnailView::impl_layoutSubviews() {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("layoutSubviews"));
    // Pages moving between half and whole width should not be animated by a surrounding animation.
    UXView::performWithoutAnimation([this] { layoutPages(); });
}

void FLSpreadThumbnailView::obRegister(OBRegistry& r) {
    using C = FLSpreadThumbnailView;
    r.def<C, UXView>("FLSpreadThumbnailView")
        .ivar("_leftPageView", &C::_leftPageView)
        .ivar("_rightPageView", &C::_rightPageView)
        .ivar("_gutter", &C::_gutter)
        .ivar("_hidesSpine", &C::_hidesSpine)
        .exposed("leftPageView", &C::leftPageView)
        .exposed("rightPageView", &C::rightPageView)
        .exposed("gutter", &C::gutter)
        .property("hidesSpine", &C::hidesSpine, &C::setHidesSpine)
        .property("pageSize", &C::pageSize, &C::setPageSize)
        .dispatched("sizeThatFits:", &C::impl_sizeThatFits)
        .dispatched("layoutSubviews", &C::impl_layoutSubviews);
}
