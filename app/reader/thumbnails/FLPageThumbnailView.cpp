/*
 * Shows one page with two subviews, an image view and a label over it. The setters store their
 * value and ask for layout, and layoutLabel then derives the whole look from whether there is an
 * image, a title and a wish for the number. The image is held by the image view alone, so
 * initWithFrame: must have run before an image is set.
 */
#include "app/reader/thumbnails/FLPageThumbnailView.h"

#include "app/reader/thumbnails/FLThumbnailGeometry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLayer.h"

OB_REGISTERS(FLPageThumbnailView);

void FLPageThumbnailView::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("initWithFrame:"), frame);
    // Running the initializer again keeps the existing subviews.
    if (_imageView) return;
    _imageView = UXImageView::make();
    _imageView->setOpaque(true);
    _imageView->setContentMode(UXViewContentModeScaleToFill);
    addSubview(_imageView.get());
    _pageLabel = UXLabel::make();
    _pageLabel->setFont(UXFont::boldSystemFontOfSize(24));
    _pageLabel->setTextAlignment(UXTextAlignmentCenter);
    _pageLabel->setTextColor(UXColor::darkGrayColor());
    _pageLabel->setBackgroundColor(UXColor::clearColor());
    // Added after the image view, so that the badge lies over the picture.
    addSubview(_pageLabel.get());
}

bool FLPageThumbnailView::isEmptyPage() const noexcept { return _pageNumber == uint64_t(FLThumbnailNotFound); }

void FLPageThumbnailView::setPageNumber(uint64_t page) {
    if (page == _pageNumber) return;
    // The title belongs to the old number, so callers set the number first and the title second.
    _pageTitle.clear();
    _pageNumber = page;
    setNeedsLayout();
}

void FLPageThumbnailView::setPageTitle(std::string title) {
    if (title == _pageTitle) return;
    _pageTitle = std::move(title);
    setNeedsLayout();
}

void FLPageThumbnailView::setShowsPageNumber(bool shows) {
    if (shows == _showsPageNumber) return;
    _showsPageNumber = shows;
    setNeedsLayout();
}

void FLPageThumbnailView::setImage(Ref<UXImage> image) {
    // A null image brings back the large number at the next layout.
    _imageView->setImage(std::move(image));
    setNeedsLayout();
}

GFSize FLPageThumbnailView::impl_sizeThatFits(GFSize size) {
    UXImage* img = image();
    if (!img) return size;
    // The image's shape is kept within the offer: 50 by 65 in 200 by 200 is limited by its height
    // and gives about 153.8 by 200. Without an image the whole offer is taken.
    return FLAspectFitRect(img->size(), {{0, 0}, size}).size;
}

void FLPageThumbnailView::layoutLabel() {
    const bool hasImage = image() != nullptr;
    // Each look sets its colours and font afresh, since the same view goes back and forth between
    // having an image and having none.
    setBackgroundColor(hasImage ? UXColor::clearColor() : UXColor::colorWithWhite_alpha(1, 0.5));
    _pageLabel->setBackgroundColor(hasImage ? UXColor::whiteColor() : UXColor::clearColor());
    _pageLabel->setTextColor(UXColor::blackColor());
    // Without an image the label always shows, whatever _showsPageNumber says.
    _pageLabel->setHidden(hasImage && !_showsPageNumber);
    _pageLabel->setText(!_pageTitle.empty() ? _pageTitle : std::to_string(_pageNumber));
    const GFRect b = bounds();
    if (hasImage) {
        _pageLabel->setFont(UXFont::boldSystemFontOfSize(14));
        // Sized after the font and text are set, because the fitted size depends on both.
        _pageLabel->sizeToFit();
        const GFSize fitted = _pageLabel->frame().size;
        const GFFloat w = fitted.width + 8, h = fitted.height;
        // The badge ends 5 points short of the right and bottom edges, at 95 and 125 in a 100 by
        // 130 view. The 8 extra points leave 4 on each side of the centred text.
        _pageLabel->setFrame(GFRectIntegral({{GFRectGetMaxX(b) - w - 5, GFRectGetMaxY(b) - h - 5}, {w, h}}));
    } else {
        _pageLabel->setFont(UXFont::boldSystemFontOfSize(24));
        _pageLabel->setTextAlignment(UXTextAlignmentCenter);
        _pageLabel->setFrame(GFRectIntegral(b));
    }
    _pageLabel->layer()->setCornerRadius(0);
    // The image is stretched to the bounds, so its shape holds only if the owner sizes this view
    // in the image's proportions.
    _imageView->setFrame(GFRectIntegral(b));
}

void FLPageThumbnailView::impl_layoutSubviews() {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("layoutSubviews"));
    // A layout that falls inside someone else's animation must not make the label slide or grow
    // into place.
    UXView::performWithoutAnimation([this] { layoutLabel(); });
}

void FLPageThumbnailView::obRegister(OBRegistry& r) {
    using C = FLPageThumbnailView;
    r.def<C, UXView>("FLPageThumbnailView")
        .ivar("_pageNumber", &C::_pageNumber)
        .ivar("_pageTitle", &C::_pageTitle)
        .ivar("_showsPageNumber", &C::_showsPageNumber)
        .ivar("_imageView", &C::_imageView)
        .ivar("_pageLabel", &C::_pageLabel)
        .property("pageNumber", &C::pageNumber, &C::setPageNumber)
        .property("pageTitle", &C::pageTitle, &C::setPageTitle)
        .property("showsPageNumber", &C::showsPageNumber, &C::setShowsPageNumber)
        .exposed("image", &C::image)
        .exposed("setImage:", &C::setImage)
        .exposed("imageView", &C::imageView)
        .exposed("pageLabel", &C::pageLabel)
        .dispatched("initWithFrame:", &C::impl_initWithFrame)
        .dispatched("layoutSubviews", &C::impl_layoutSubviews)
        .dispatched("sizeThatFits:", &C::impl_sizeThatFits);
}
