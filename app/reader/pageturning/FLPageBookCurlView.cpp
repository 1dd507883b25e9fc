/*
 * Shows a page image as its layer's contents and lays a three-stop shading gradient over it. The
 * factories set the side and the image; the caller then sets colours, animation and duration, and
 * only after that turns the gradient on, because the gradient is built from those values once.
 * From then on a finger's progress sets the opacity of the gradient and of a borrowed gutter layer
 * together, and a cancelled curl fades the gradient out.
 */
#include "FLPageBookCurlView.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXBasicAnimation.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXGradientLayer.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXMediaTiming.h"
#include "platform/ui/UXMediaTimingFunction.h"

OB_REGISTERS(FLPageBookCurlView);

namespace {
// A grey level, its alpha, and a position between the gradient's start and end, not across the
// page.
struct GradientStop {
    float white, alpha, location;
};
// Start and end are fractions of the page's width. With start 0.36 and end 1, a stop at 0.9 lands
// at 0.36 + 0.9 * 0.64 = 0.936 of the width.
struct GradientShape {
    GradientStop stops[3];
    double start, end;
};

// Darkest at the page's spine edge and at its outer edge, lightest between; inverted pages shade in white.
GradientShape shapeFor(bool left, bool inverted) {
    // Left and right shapes mirror each other: the stops run in reverse order and each position
    // becomes 1 minus itself, so 0.655 pairs with 0.345 and the span 0.36 to 1 with 0 to 0.64.
    // Change both sides together.
    if (inverted && left) return {{{1.0f, 0.0f, 0.0f}, {0.53f, 0.39f, 0.9f}, {0.52f, 0.22f, 1.0f}}, 0.36, 1};
    if (inverted) return {{{0.52f, 0.22f, 0.0f}, {0.53f, 0.39f, 0.1f}, {1.0f, 0.0f, 1.0f}}, 0, 0.64};
    if (left) return {{{0, 0.23f, 0.0f}, {0, 0.05f, 0.655f}, {0, 0.13f, 1.0f}}, 0, 1};
    return {{{0, 0.13f, 0.0f}, {0, 0.05f, 0.345f}, {0, 0.23f, 1.0f}}, 0, 1};
}
}  // namespace

Ref<FLPageBookCurlView> FLPageBookCurlView::makeWithImage_borderColor_isLeft(UXImage* image, UXColor* borderColor, bool left) {
    return makeWithImage_borderColor_isLeft_gutterImage(image, borderColor, left, nullptr);
}

Ref<FLPageBookCurlView> FLPageBookCurlView::makeWithImage_borderColor_isLeft_gutterImage(UXImage* image, UXColor*, bool left,
                                                                                      UXImage* gutterImage) {
    // A blank page starts with zero size, so it needs a frame before its gradient is turned on.
    const GFSize size = image ? image->size() : GFSize{};
    Ref<FLPageBookCurlView> view = makeWithFrame<FLPageBookCurlView>(GFRect{{0, 0}, size});
    view->setLeft(left);
    if (image) view->setImage(image);
    if (gutterImage) {
        // The spine is the right edge of a left page and the left edge of a right one.
        const GFFloat width = gutterImage->size().width;
        // Half of the gutter hangs over the spine edge. For a 300 point page and a 40 point
        // gutter, x is 280 on a left page and -20 on a right one.
        Ref<UXImageView> gutter = UXImageView::make({{left ? size.width - width / 2 : -width / 2, 0}, {width, size.height}});
        gutter->setImage(Ref(gutterImage));
        view->addSubview(gutter.get());
    }
    return view;
}

// Each failure on the way (no view, no snapshot, no bitmap, an empty crop) returns early and
// leaves the present contents alone. The snapshot type has no effect.
void FLPageBookCurlView::captureSnapshotRect_fromView_withSnapshotType(GFRect rect, UXView* view, int64_t) {
    if (!view) return;
    Ref<UXImage> shot = view->snapshotImage();
    if (!shot || !shot->gfImage()) return;
    const GFFloat scale = shot->scale();
    // The bitmap is cut in pixels while the rectangle is in points: at scale 2, (10, 0, 100, 200)
    // becomes (20, 0, 200, 400).
    Ref<GFImage> cropped = shot->gfImage()->imageInRect(
        {{rect.origin.x * scale, rect.origin.y * scale}, {rect.size.width * scale, rect.size.height * scale}});
    if (!cropped) return;
    layer()->setContents(Ref<OBObject>(cropped));
    layer()->setContentsScale(scale);
}

Ref<FLPageBookCurlView> FLPageBookCurlView::makeWithSnapshot_isLeft(UXView* snapshot, bool left) {
    Ref<FLPageBookCurlView> view = makeWithFrame<FLPageBookCurlView>(snapshot ? snapshot->frame() : GFRect{});
    view->setLeft(left);
    if (snapshot) {
        // Contents and scale travel together; with the wrong scale, image() would report the wrong
        // size in points.
        view->layer()->setContents(snapshot->layer()->contents());
        view->layer()->setContentsScale(snapshot->layer()->contentsScale());
    }
    return view;
}

// The layer is the only place the image is kept, so this wraps its contents again on each call and
// answers null when they are not a bitmap.
Ref<UXImage> FLPageBookCurlView::image() const {
    Ref<GFImage> bitmap = obCast<GFImage>(layer()->contents());
    return bitmap ? UXImage::imageWithGFImage_scale_orientation(bitmap, layer()->contentsScale(), UXImageOrientation::Up)
                  : nullptr;
}

void FLPageBookCurlView::setImage(UXImage* image) {
    layer()->setContents(image ? Ref<OBObject>(image->gfImage()) : nullptr);
    // Clearing the image leaves the old scale in place; the next image brings its own.
    if (image) layer()->setContentsScale(image->scale());
}

// Turning it off also forgets the gutter, so setSmallGradientLayer has to be called again before a
// later curl can move it.
void FLPageBookCurlView::setShouldHaveGradient(bool on) {
    _shouldHaveGradient = on;
    if (!on) {
        if (_largeGradientLayer) _largeGradientLayer->removeFromSuperlayer();
        _largeGradientLayer = nullptr;
        // The gutter stays where it is: it is the page-turning controller's.
        _smallGradientLayer = nullptr;
        return;
    }
    // Turning it on twice keeps the first layer instead of stacking a second shade over the page.
    if (_largeGradientLayer) return;
    // Bounds, side, colours, animation and duration are read here and not again for this layer. To
    // apply a change, turn the gradient off and on.
    _largeGradientLayer = makeLargeGradientLayer(bounds(), _left, _useInvertedColors, _shouldAnimate, _duration);
    layer()->addSublayer(_largeGradientLayer.get());
}

Ref<UXGradientLayer> FLPageBookCurlView::makeLargeGradientLayer(GFRect bounds, bool left, bool inverted, bool animate,
                                                                double duration) {
    const GradientShape shape = shapeFor(left, inverted);
    Ref<UXGradientLayer> shade = UXGradientLayer::make();
    shade->setFrame(bounds);
    shade->setStartPoint({shape.start, 0.5});
    shade->setEndPoint({shape.end, 0.5});
    OBArray colors, locations;
    for (const GradientStop& stop : shape.stops) {
        colors.push_back(OBValue(Ref<OBObject>(UXColor::colorWithWhite_alpha(stop.white, stop.alpha))));
        locations.push_back(OBValue(double(stop.location)));
    }
    shade->setColors(OBValue(std::move(colors)));
    shade->setLocations(OBValue(std::move(locations)));
    // The animated shade keeps its own opacity at 1, so it stays visible once the fade-in is over.
    // The other starts at 0 and waits for updateCurlPercent.
    if (animate) {
        Ref<UXBasicAnimation> fade = UXBasicAnimation::animationWithKeyPath("opacity");
        fade->setFromValue(OBValue(0.0));
        fade->setToValue(OBValue(1.0));
        fade->setDuration(duration);
        fade->setTimingFunction(UXMediaTimingFunction::functionWithName(UXMediaTimingFunctionEaseInEaseOut));
        shade->addAnimation_forKey(fade.get(), "largeGradientOrderIn");
    } else {
        shade->setOpacity(0);
    }
    return shade;
}

void FLPageBookCurlView::fadeOutLargeGradientLayer(UXGradientLayer* layer) {
    if (!layer) return;
    // No from value is set, unlike in the fade-in, since a finger may have left the opacity
    // anywhere between 0 and 1.
    Ref<UXBasicAnimation> fade = UXBasicAnimation::animationWithKeyPath("opacity");
    fade->setToValue(OBValue(0.0));
    fade->setDuration(0.1);
    fade->setTimingFunction(UXMediaTimingFunction::functionWithName(UXMediaTimingFunctionEaseInEaseOut));
    // The layer's own opacity is not changed here, so the finished fade has to stay attached; if
    // it were removed, the shade would come back.
    fade->setFillMode(std::string(UXFillModeForwards));
    fade->setRemovedOnCompletion(false);
    layer->addAnimation_forKey(fade.get(), "largeGradientOrderOut");
}

void FLPageBookCurlView::setSmallGradientLayer(UXLayer* layer) { _smallGradientLayer = Ref(layer); }

// The percent is a fraction: 0.5 gives opacity 0.5, or 0.25 in inverted colours. Results of 1 or
// more, and NaN, are ignored, so the last opacity stays. Without the large gradient the gutter is
// not moved either.
void FLPageBookCurlView::updateCurlPercent(double percent) {
    const double x = percent * (_useInvertedColors ? 0.5 : 1);
    if (!_largeGradientLayer || !(x < 1)) return;
    _largeGradientLayer->setOpacity(float(x));
    if (_smallGradientLayer) _smallGradientLayer->setOpacity(float(x));
}

void FLPageBookCurlView::pageCurlWillCancel() { fadeOutLargeGradientLayer(_largeGradientLayer.get()); }

// These strings are the names callers use at run time, so renaming a C++ method must not change
// its string.
void FLPageBookCurlView::obRegister(OBRegistry& r) {
    using C = FLPageBookCurlView;
    r.def<C, UXView>("FLPageBookCurlView")
        .property("shouldHaveGradient", &C::shouldHaveGradient, &C::setShouldHaveGradient)
        .property("shouldAnimate", &C::shouldAnimate, &C::setShouldAnimate)
        .exposed("isLeft", &C::isLeft)
        .exposed("setLeft:", &C::setLeft)
        .property("duration", &C::duration, &C::setDuration)
        .property("useInvertedColors", &C::useInvertedColors, &C::setUseInvertedColors)
        .property("smallGradientLayer", &C::smallGradientLayer, &C::setSmallGradientLayer)
        .exposed("captureSnapshotRect:fromView:withSnapshotType:", &C::captureSnapshotRect_fromView_withSnapshotType)
        .exposed("image", &C::image)
        .exposed("setImage:", &C::setImage)
        .exposed("updateCurlPercent:", &C::updateCurlPercent)
        .exposed("pageCurlWillCancel", &C::pageCurlWillCancel);
}
