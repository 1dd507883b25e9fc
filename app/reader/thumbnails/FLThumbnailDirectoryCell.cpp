/*
 * Builds a grid cell whose page view, ribbon and shadow all take their place from one rectangle.
 * Layout asks contentRectForBounds for the page fitted into the content view, hangs the ribbon on
 * it if the cell has one, then gives the same rectangle to the page view and the shadow. The page
 * view and the ribbon are made when first needed, and prepareForReuse empties the cell but keeps
 * both for the next page.
 */
#include "app/reader/thumbnails/FLThumbnailDirectoryCell.h"

#include "app/reader/thumbnails/FLThumbnailGeometry.h"
#include "app/reader/thumbnails/FLThumbnailImages.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFPath.h"
#include "platform/frameworks/vxcommoncore/VXDevice.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLayer.h"

OB_REGISTERS(FLThumbnailDirectoryCell);

void FLThumbnailDirectoryCell::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<VXGridViewCell>(), OB_SEL("initWithFrame:"), frame);
    UXLayer* l = layer();
    l->setShadowOffset({0, 1});
    l->setShadowRadius(3);
    l->setShadowOpacity(0.35f);
    l->setShadowPath(GFPath::makeWithRect(bounds()));
}

FLPageThumbnailView* FLThumbnailDirectoryCell::pageView() {
    if (!_pageView) {
        _pageView = FLPageThumbnailView::make();
        contentView()->addSubview(_pageView.get());
    }
    return _pageView.get();
}

void FLThumbnailDirectoryCell::setHasRibbon(bool hasRibbon) {
    if (hasRibbon == _hasRibbon) return;
    _hasRibbon = hasRibbon;
    // Only an existing ribbon is shown or hidden here; layoutRibbon makes the first one during the
    // layout requested below.
    if (_ribbonView) _ribbonView->setHidden(!hasRibbon);
    setNeedsLayout();
}

GFFloat FLThumbnailDirectoryCell::ribbonRise() { return isCrispel() ? 1.5 : 2; }

GFRect FLThumbnailDirectoryCell::impl_contentRectForBounds(GFRect bounds) {
    // Without a page view there is no content size to fit, so the page takes the whole bounds.
    if (!_pageView) return bounds;
    return FLAspectFitRect(_pageView->sizeThatFits(bounds.size), bounds);
}

void FLThumbnailDirectoryCell::layoutRibbon(GFRect page) {
    if (!_ribbonView) {
        _ribbonView = UXImageView::makeWithImage(FLThumbnailImageNamed("fl_tb_icon_bookmark-P"));
        contentView()->addSubview(_ribbonView.get());
    }
    _ribbonView->setHidden(false);
    contentView()->bringSubviewToFront(_ribbonView.get());
    if (UXImage* image = _ribbonView->image().get()) {
        const GFSize s = image->size();
        // The ribbon keeps its image's size and ends 8 points short of the page's right edge: on a
        // page from 0 to 100 a ribbon 20 wide starts at 72.
        _ribbonView->setFrame({{GFRectGetMaxX(page) - s.width - 8, GFRectGetMinY(page) - ribbonRise()}, s});
    }
}

void FLThumbnailDirectoryCell::impl_layoutSubviews() {
    obSendSuper<void>(this, obClassOf<VXGridViewCell>(), OB_SEL("layoutSubviews"));
    const GFRect page = contentRectForBounds(contentView()->bounds());
    if (_hasRibbon) layoutRibbon(page);
    pageView()->setFrame(page);
    layer()->setShadowPath(GFPath::makeWithRect(page));
}

void FLThumbnailDirectoryCell::impl_prepareForReuse() {
    obSendSuper<void>(this, obClassOf<VXGridViewCell>(), OB_SEL("prepareForReuse"));
    setShowSelectionView(true);
    setHasRibbon(false);
    pageView()->setImage(nullptr);
    // The not-found number means no page, so a waiting cell no longer carries the number of the
    // page it showed.
    pageView()->setPageNumber(uint64_t(FLThumbnailNotFound));
}

void FLThumbnailDirectoryCell::obRegister(OBRegistry& r) {
    using C = FLThumbnailDirectoryCell;
    r.def<C, VXGridViewCell>("FLThumbnailDirectoryCell")
        .ivar("_pageView", &C::_pageView)
        .ivar("_ribbonView", &C::_ribbonView)
        .ivar("_hasRibbon", &C::_hasRibbon)
        .exposed("pageView", &C::pageView)
        .property("hasRibbon", &C::hasRibbon, &C::setHasRibbon)
        .dispatched("initWithFrame:", &C::impl_initWithFrame)
        .dispatched("layoutSubviews", &C::impl_layoutSubviews)
        .dispatched("prepareForReuse", &C::impl_prepareForReuse)
        .dispatched("contentRectForBounds:", &C::impl_contentRectForBounds);
}
