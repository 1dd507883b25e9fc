/*
 * Builds the backdrop's views once and keeps them in step with the image, the theme and the size.
 * A new image is enlarged, blurred and saturated in screen pixels, and its view is then sized in
 * points; layout later moves that view's centre and leaves its size alone. A theme change touches
 * only the gradient band. The setters write into the child views, so they need the frame
 * initialiser to have run.
 */
#include "app/shell/flow/FLBlurryWallpaperView.h"

#include "app/mediacore/tables/VXGradientView.h"
#include "app/mediacore/themes/VXThemdEdorahelf.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFImageFilter.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXGradientLayer.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXScreen.h"

OB_REGISTERS(FLBlurryWallpaperView);

namespace {
constexpr uint64_t kFlexibleSize = UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight;
}  // namespace

void FLBlurryWallpaperView::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("initWithFrame:"), frame);
    const GFRect bounds = this->bounds();
    _containerView = UXView::make(bounds);
    _containerView->setAutoresizingMask(kFlexibleSize);
    _containerView->setClipsToBounds(true);
    _wallpaperImageView = UXImageView::make(GFRectZero);
    _wallpaperImageView->setContentMode(UXViewContentModeScaleAspectFill);
    _containerView->addSubview(_wallpaperImageView.get());
    _scrimView = UXView::make(bounds);
    _scrimView->setAutoresizingMask(kFlexibleSize);
    _scrimView->setOpaque(false);
    _containerView->addSubview(_scrimView.get());
    _topFixedGradientView = VXGradientView::make(GFRectZero);
    // Start and end differ only in y, so the colours run straight down: the first at the top edge,
    // the second at the bottom.
    _topFixedGradientView->gradientLayer()->setStartPoint({0.5, 0});
    _topFixedGradientView->gradientLayer()->setEndPoint({0.5, 1});
    // No theme is stored yet, so this leaves the band without colours until setTheme brings a
    // bookshelf theme.
    updateTheme();
    addSubview(_containerView.get());
    addSubview(_topFixedGradientView.get());
    layer()->setHitTestsAsOpaque(true);
}

void FLBlurryWallpaperView::setTheme(VXTheme* theme) {
    _theme = Ref(theme);
    updateTheme();
}

void FLBlurryWallpaperView::updateTheme() {
    auto* shelf = dynamic_cast<VXThemdEdorahelf*>(_theme.get());
    Ref<UXColor> top = shelf ? shelf->backgroundFixedGradientColor0() : nullptr;
    Ref<UXColor> bottom = shelf ? shelf->backgroundFixedGradientColor1() : nullptr;
    // Both colours are needed: a theme that has only one gives an empty band, the same as no
    // theme.
    if (top && bottom) _topFixedGradientView->gradientLayer()->setColors(OBArray{OBValue(top->gfColor()), OBValue(bottom->gfColor())});
    else _topFixedGradientView->gradientLayer()->setColors(OBValue());
}

void FLBlurryWallpaperView::setWallpaperImage(UXImage* image) {
    // Compares the objects, not their pixels: another image object with the same content is
    // processed again.
    if (image == _wallpaperImage.get()) return;
    _wallpaperImage = Ref(image);
    _updateWallpaperImage();
}

void FLBlurryWallpaperView::_updateWallpaperImage() {
    if (!_wallpaperImage || !_wallpaperImage->gfImage()) {
        _wallpaperImageView->setImage(nullptr);
        return;
    }
    const double s = UXScreen::mainScreen()->scale();
    Ref<GFImage> source = _wallpaperImage->gfImage();
    if (s > 1) source = GFImageFilter::lanczosScale(*source, double(float(s)), 1);
    // The radius is scaled along with the picture, so the blur looks equally wide on each screen:
    // 30 points are 60 pixels at scale 2. A step that yields null skips the ones after it, which
    // leaves a single check below.
    Ref<GFImage> blurred = source ? GFImageFilter::gaussianBlur(*source, kBlurRadius * s) : nullptr;
    Ref<GFImage> saturated = blurred ? GFImageFilter::colorControls(*blurred, kSaturation, 0, 1) : nullptr;
    if (!saturated) {
        // Past the image limits: no picture rather than a wrong one.
        _wallpaperImageView->setImage(nullptr);
        return;
    }
    _wallpaperImageView->setImage(UXImage::imageWithGFImage_scale_orientation(saturated, GFFloat(s), UXImageOrientation::Up));
    // Back from pixels to points: at scale 2 a result 760 pixels wide gets a 380-point frame. The
    // origin is provisional, and the layout asked for next centres the view.
    _wallpaperImageView->setFrame({{0, 0}, {GFFloat(saturated->width() / s), GFFloat(saturated->height() / s)}});
    setNeedsLayout();
}

void FLBlurryWallpaperView::impl_layoutSubviews() {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("layoutSubviews"));
    const GFRect inner = _containerView->bounds();
    _wallpaperImageView->setCenter({inner.origin.x + inner.size.width / 2, inner.origin.y + inner.size.height / 2});
    const GFSize size = bounds().size;
    // A square counts as landscape: 320 × 568 gives a band of 284, while 300 × 300 gives about
    // 200.
    const GFFloat share = size.height > size.width ? kPortraitBandShare : kLandscapeBandShare;
    _topFixedGradientView->setFrame({{0, 0}, {size.width, size.height * share}});
}

UXColor* FLBlurryWallpaperView::scrimColor() const { return _scrimView->backgroundColor().get(); }

void FLBlurryWallpaperView::setScrimColor(Ref<UXColor> color) { _scrimView->setBackgroundColor(std::move(color)); }

UXLayer* FLBlurryWallpaperView::scrimLayer() const { return _scrimView->layer(); }

void FLBlurryWallpaperView::obRegister(OBRegistry& r) {
    using C = FLBlurryWallpaperView;
    r.def<C, UXView>("FLBlurryWallpaperView")
        .dispatched("initWithFrame:", &C::impl_initWithFrame)
        .dispatched("layoutSubviews", &C::impl_layoutSubviews)
        .exposed("setScrimColor:", &C::setScrimColor)
        .exposed("scrimColor", &C::scrimColor)
        .exposed("scrimLayer", &C::scrimLayer)
        .exposed("setWallpaperImage:", &C::setWallpaperImage)
        .exposed("topFixedGradientView", &C::topFixedGradientView);
}
