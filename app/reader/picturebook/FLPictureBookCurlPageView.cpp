/*
 * Draws one page of a spread curl in layers: the image view at the bottom, a live view or the
 * spine picture above it, and optionally a gradient that shades the page. The image view, spine
 * and gradient are made only when first needed, and the spine and gradient read side, scale,
 * colours and timing at that moment. Those settings therefore have to be in place before the call
 * that makes the layer. During a finger curl the progress drives the gradient's opacity, and a
 * cancelled curl fades it out.
 */
#include "app/reader/picturebook/FLPictureBookCurlPageView.h"

#include "app/reader/pageturning/FLPageBookCurlView.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXGradientLayer.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXLayerProperties.h"

#include <cstdio>

OB_REGISTERS(FLPictureBookCurlPageView);

namespace {
Ref<UXImage> spineImage() {
    // Looks in the bundle this class belongs to, and may come back null, which addGutter accepts.
    return UXImage::imageNamed_inBundle_compatibleWithTraitCollection(
        FLPictureBookCurlPageView::spineImageName, OBBundle::bundleForClass(obClassOf<FLPictureBookCurlPageView>()), nullptr);
}
}  // namespace

FLPictureBookCurlPageView::FLPictureBookCurlPageView() = default;
FLPictureBookCurlPageView::~FLPictureBookCurlPageView() = default;

void FLPictureBookCurlPageView::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("initWithFrame:"), frame);
    setOpaque(true);
}

// Null until setImage has been called, since the image view does not exist before that.
Ref<UXImage> FLPictureBookCurlPageView::image() const { return _imageView ? _imageView->image() : nullptr; }

void FLPictureBookCurlPageView::setImage(UXImage* image) {
    if (!_imageView) {
        _imageView = UXImageView::make(bounds());
        _imageView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
        _imageView->setContentMode(UXViewContentModeScaleAspectFit);
        _imageView->layer()->setMagnificationFilter(std::string(UXFilterLinear));
        // Goes in at the bottom, so that a live view or spine added earlier stays above the
        // picture.
        insertSubview_atIndex(_imageView.get(), 0);
    }
    if (!image) {
        // A page that has no picture yet still shows as a white page with its spine.
        addGutter(_right);
        _imageView->setBackgroundColor(UXColor::whiteColor());
    } else {
        // Takes back the white of an earlier empty state, so the bands that aspect fit may leave
        // beside the picture show what lies behind.
        _imageView->setBackgroundColor(UXColor::clearColor());
    }
    _imageView->setImage(Ref<UXImage>(image));
}

void FLPictureBookCurlPageView::reset() {
    // The image view itself is kept for the next picture; only its content goes.
    if (_imageView) _imageView->setImage(nullptr);
    layer()->setMask(nullptr);
    if (_gutter) _gutter->removeFromSuperview();
    // Dropping the reference lets addGutter build a new spine at the scale then in force. The
    // gradient, the top view and the mirror transform are not touched by a reset.
    _gutter = nullptr;
}

void FLPictureBookCurlPageView::setTopView_isRightPage(UXView* view, bool right) {
    // A null view is allowed: the page still takes its side, its spine and the clipping, and just
    // has no top view.
    _right = right;
    if (view) {
        view->setFrame(bounds());
        addSubview(view);
    }
    // Added after the live view, so a spine made here lies above it.
    addGutter(right);
    setClipsToBounds(true);
    // Held weakly, so topView returns null once the view is gone.
    _topView = Weak<UXView>(view);
}

void FLPictureBookCurlPageView::setMirror(bool mirror) {
    _mirror = mirror;
    // The argument only sets the flag. The flip multiplies the transform already there, so m11
    // goes from 1 to -1 and, on a second call, back to 1. It acts on the sublayers, not on this
    // layer's own background.
    layer()->setSublayerTransform(UXTransform3DScale(layer()->sublayerTransform(), -1, 1, 1));
}

void FLPictureBookCurlPageView::addGutter(bool right) {
    // A spine that exists stays where it is, even if the side passed now differs, so the side must
    // be right on the first call.
    if (_gutter || !_drawsSpine) return;
    Ref<UXImage> spine = spineImage();
    if (!spine) return;
    // A picture 40 wide at scale 0.5 gives a width of 20. On a right page it starts at -10; on a
    // left page 300 wide it starts at 290. Half of it lies outside the page in both cases.
    const GFFloat width = spine->size().width * _scale;
    _gutter = UXImageView::makeWithImage(spine);
    // Centred on the spine edge: the left edge of a right page, the right edge of a left one.
    _gutter->setFrame({{right ? -width / 2 : bounds().size.width - width / 2, 0}, {width, bounds().size.height}});
    addSubview(_gutter.get());
}

void FLPictureBookCurlPageView::impl_layoutSubviews() {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("layoutSubviews"));
    const GFRect b = bounds();
    // Refreshes the width for the current scale and the height for the current bounds; the x
    // chosen by addGutter is kept.
    if (_gutter && _gutter->image())
        _gutter->setFrame({{_gutter->frame().origin.x, 0}, {_gutter->image()->size().width * _scale, b.size.height}});
    if (_largeGradientLayer) _largeGradientLayer->setFrame(b);
    if (_imageView) _imageView->setFrame(b);
}

void FLPictureBookCurlPageView::setShouldHaveGradient(bool on) {
    _hasGradient = on;
    if (!on) {
        if (_largeGradientLayer) _largeGradientLayer->removeFromSuperlayer();
        _largeGradientLayer = nullptr;
        return;
    }
    // Switching on twice keeps the first layer. Since side, colours and timing are read once, when
    // the layer is made, a change to them shows only after switching off and on again.
    if (_largeGradientLayer) return;
    // The day palette darkens toward the spine and the outer edge; the night one lightens.
    _largeGradientLayer =
        FLPageBookCurlView::makeLargeGradientLayer(bounds(), !_right, _useNightColors, _animate, _duration);
    // Added as the last sublayer, so it shades the picture and the views already on the page.
    layer()->addSublayer(_largeGradientLayer.get());
}

// Only swaps the reference: neither the old nor the new layer is taken out of or put into the
// layer tree.
void FLPictureBookCurlPageView::setLargeGradientLayer(UXGradientLayer* layer) { _largeGradientLayer = Ref(layer); }

void FLPictureBookCurlPageView::updateCurlPercent(double percent) {
    // Progress 0.6 gives opacity 0.6 by day and 0.3 with night colours. A result of 1 or more is
    // ignored and the last opacity stays, so the shade never becomes fully opaque through this
    // call.
    const double opacity = percent * (_useNightColors ? 0.5 : 1);
    if (_hasGradient && _largeGradientLayer && opacity < 1) _largeGradientLayer->setOpacity(float(opacity));
}

void FLPictureBookCurlPageView::pageCurlWillCancel() {
    // The layer stays attached after the fade; setShouldHaveGradient(false) is what removes it.
    FLPageBookCurlView::fadeOutLargeGradientLayer(_largeGradientLayer.get());
}

std::string FLPictureBookCurlPageView::description() const {
    const UXLayer* mask = layer()->mask().get();
    const std::string maskText = mask ? mask->description() : "<nil>";
    char buffer[96];
    // The bounded parts fit the buffer. The mask's text can have any length, so it is appended as
    // a string afterwards.
    std::snprintf(buffer, sizeof buffer, " isRight=%s topView=%p pageOffset=%lld mask=", _right ? "Yes" : "No",
                  static_cast<const void*>(_topView.lock().get()), static_cast<long long>(_pageOffset));
    return UXView::description() + buffer + maskText;
}

void FLPictureBookCurlPageView::obRegister(OBRegistry& r) {
    using C = FLPictureBookCurlPageView;
    // Properties are bound to the accessors, so setting shouldHaveGradient or image by name also
    // builds or drops the layers behind them.
    r.def<C, UXView>("FLPictureBookCurlPageView")
        .dispatched("initWithFrame:", &C::impl_initWithFrame)
        .dispatched("layoutSubviews", &C::impl_layoutSubviews)
        .ivar("_mirror", &C::_mirror)
        .ivar("_scale", &C::_scale)
        .ivar("_drawsSpine", &C::_drawsSpine)
        .ivar("_right", &C::_right)
        .ivar("_pageOffset", &C::_pageOffset)
        .ivar("_duration", &C::_duration)
        .ivar("_useNightColors", &C::_useNightColors)
        .ivar("_hasGradient", &C::_hasGradient)
        .ivar("_animate", &C::_animate)
        .property("image", &C::image, &C::setImage)
        .exposed("reset", &C::reset)
        .exposed("setTopView:isRightPage:", &C::setTopView_isRightPage)
        .exposed("topView", &C::topView)
        .exposed("isMirror", &C::isMirror)
        .exposed("setMirror:", &C::setMirror)
        .exposed("addGutter:", &C::addGutter)
        .property("scale", &C::scale, &C::setScale)
        .property("drawsSpine", &C::drawsSpine, &C::setDrawsSpine)
        .exposed("isRight", &C::isRight)
        .exposed("setRight:", &C::setRight)
        .property("pageOffset", &C::pageOffset, &C::setPageOffset)
        .property("duration", &C::duration, &C::setDuration)
        .property("useNightColors", &C::useNightColors, &C::setUseNightColors)
        .property("shouldHaveGradient", &C::shouldHaveGradient, &C::setShouldHaveGradient)
        .property("shouldAnimate", &C::shouldAnimate, &C::setShouldAnimate)
        .property("largeGradientLayer", &C::largeGradientLayer, &C::setLargeGradientLayer)
        .exposed("updateCurlPercent:", &C::updateCurlPercent)
        .exposed("pageCurlWillCancel", &C::pageCurlWillCancel);
}
