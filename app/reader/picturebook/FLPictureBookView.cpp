/*
 * Turns a page size, a scale and an optional ideal page size into the frames of a spread. The
 * setters store their values and the frames are worked out together in layoutSubviews: content
 * area first, then its two halves, the spine over the middle, and the shadow last because it
 * follows the content frame. Changing the content size or a page view asks for a new layout.
 * Changing the scale, the ideal page size or the shadow does not, so the caller has to ask for
 * one.
 */
#include "app/reader/picturebook/FLPictureBookView.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFPath.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLayer.h"

OB_REGISTERS(FLPictureBookView);

namespace {

// Both sides must be 0. For the ideal page size this means that none is set and the scale decides.
bool isZero(GFSize s) { return s.width == 0 && s.height == 0; }

// Keeps the size and replaces the origin. The origin may fall on a half point: a width of 5
// centred in 10 starts at 2.5.
GFRect centred(GFRect rect, GFRect in) {
    rect.origin = {GFRectGetMidX(in) - rect.size.width / 2, GFRectGetMidY(in) - rect.size.height / 2};
    return rect;
}

// Tries the plain name first, then the bundle this class comes from. If neither gives an image,
// the layout gives the spine a width of 0.
Ref<UXImage> spineImage() {
    if (Ref<UXImage> image = UXImage::imageNamed(FLPictureBookView::kSpineImageName)) return image;
    return UXImage::imageNamed_inBundle_compatibleWithTraitCollection(
        FLPictureBookView::kSpineImageName, OBBundle::bundleForClass(obClassOf<FLPictureBookView>()), nullptr);
}

}  // namespace

// Defined here rather than in the header, which only declares UXImageView; releasing the spine
// view needs the full type.
FLPictureBookView::~FLPictureBookView() = default;

void FLPictureBookView::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("initWithFrame:"), frame);
    _scale = 1;
    _contentView = UXView::make(GFRectZero);
    _contentView->setBackgroundColor(UXColor::whiteColor());
    _contentView->setOpaque(true);
    _contentView->setClipsToBounds(true);
    addSubview(_contentView.get());
}

// A 600 × 700 page gives 1200 × 700, with or without the spine.
GFSize FLPictureBookView::actualSizeForContentSize_drawsSpine(GFSize contentSize, bool) {
    return {2 * contentSize.width, contentSize.height};
}

void FLPictureBookView::setContentSize(GFSize size) {
    if (GFSizeEqualToSize(size, _contentSize)) return;
    _contentSize = size;
    setNeedsLayout();
}

// The side is passed as a reference to the left or right field, so both setters share this
// routine. Setting the view already held changes nothing and asks for no layout.
void FLPictureBookView::setSide(Ref<UXView>& side, UXView* view) {
    if (side.get() == view) return;
    if (side && (!view || side->superview() == this)) side->removeFromSuperview();
    side = Ref(view);
    if (view) _contentView->addSubview(view);
    setNeedsLayout();
}

// Made on first use, so even a caller that only looks at it creates the view.
UXImageView* FLPictureBookView::gutter() {
    if (!_gutter) _gutter = UXImageView::makeWithImage(spineImage());
    return _gutter.get();
}

void FLPictureBookView::setDrawsSpine(bool on) {
    if (on == _drawsSpine) return;
    _drawsSpine = on;
    if (on) {
        // The spine is a sibling above the content view, not a child of it, so page views added
        // later cannot cover it.
        insertSubview_aboveSubview(gutter(), _contentView.get());
    } else if (_gutter) {
        _gutter->removeFromSuperview();
        _gutter = nullptr;
    }
}

GFRect FLPictureBookView::contentFrameFor(GFRect bounds, GFSize actualSize, double scale, GFSize idealSinglePageSize) {
    // For 1200 × 700 at scale 0.5 in bounds of 1024 × 768 the size is 600 × 350 and the origin
    // (212, 209). An ideal page of 500 × 600 overrides the scale and gives 1000 × 600 at (12, 84).
    GFRect rect = GFRectIntegral(GFRectMake(0, 0, scale * actualSize.width, scale * actualSize.height));
    if (!isZero(idealSinglePageSize)) rect.size = {2 * idealSinglePageSize.width, idealSinglePageSize.height};
    return centred(rect, bounds);
}

void FLPictureBookView::impl_layoutSubviews() {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("layoutSubviews"));
    const double s = _scale;
    const GFRect content = contentFrameFor(bounds(), actualSize(), s, _idealSinglePageSize);
    _contentView->setFrame(content);
    // The page views are children of the content view, so the halves are measured in its bounds,
    // not in its frame.
    const GFRect inner = _contentView->bounds();
    const double half = GFRectGetWidth(inner) / 2;
    GFRect left = GFRectMake(GFRectGetMinX(inner), GFRectGetMinY(inner), half, GFRectGetHeight(inner));
    GFRect right = GFRectMake(GFRectGetMidX(inner), GFRectGetMinY(inner), half, GFRectGetHeight(inner));
    // An odd content width such as 601 gives halves of 300.5, which are rounded to whole points.
    // With an ideal page size the halves are that size already and stay exact.
    if (isZero(_idealSinglePageSize)) {
        left = GFRectIntegral(left);
        right = GFRectIntegral(right);
    }
    if (_leftContentView) _leftContentView->setFrame(left);
    if (_rightContentView) _rightContentView->setFrame(right);
    if (_drawsSpine) {
        // The picture's width follows the scale while its height is stretched to the content area.
        // The frame uses the outer content rectangle because the spine lies beside the content
        // view.
        const double width = s * (gutter()->image() ? gutter()->image()->size().width : 0);
        gutter()->setFrame(GFRectMake(GFRectGetMidX(content) - width / 2, GFRectGetMinY(content), width, GFRectGetHeight(content)));
    }
    _updateShadowPath();
}

void FLPictureBookView::_updateShadowPath() {
    UXLayer* l = layer();
    if (_drawsShadow) {
        l->setShadowPath(GFPath::makeWithRect(_contentView->frame()));
        // Offset and radius shrink with the pages: at scale 0.5 they are 1.4 and 4.25. The opacity
        // stays the same.
        l->setShadowOffset({0, kShadowOffsetPerScale * _scale});
        l->setShadowOpacity(float(kShadowOpacity));
        l->setShadowRadius(kShadowRadiusPerScale * _scale);
    } else if (l->shadowOpacity() > 0) {
        l->setShadowPath(nullptr);
        l->setShadowOffset({0, 0});
        l->setShadowOpacity(0);
        l->setShadowRadius(0);
    }
}

void FLPictureBookView::obRegister(OBRegistry& r) {
    using C = FLPictureBookView;
    // The strings are the names under which other code reaches these members, so renaming a C++
    // method must leave them as they are.
    r.def<C, UXView>("FLPictureBookView")
        .ivar("_contentSize", &C::_contentSize)
        .ivar("_contentView", &C::_contentView)
        .ivar("_leftContentView", &C::_leftContentView)
        .ivar("_rightContentView", &C::_rightContentView)
        .ivar("_gutter", &C::_gutter)
        .ivar("_scale", &C::_scale)
        .ivar("_drawsShadow", &C::_drawsShadow)
        .ivar("_drawsSpine", &C::_drawsSpine)
        .ivar("_idealSinglePageSize", &C::_idealSinglePageSize)
        .classMethod("actualSizeForContentSize:drawsSpine:", &C::actualSizeForContentSize_drawsSpine)
        .property("actualSize", &C::actualSize)
        .property("contentSize", &C::contentSize, &C::setContentSize)
        .property("contentView", &C::contentView)
        .property("leftContentView", &C::leftContentView, &C::setLeftContentView)
        .property("rightContentView", &C::rightContentView, &C::setRightContentView)
        .property("scale", &C::scale, &C::setScale)
        .property("drawsShadow", &C::drawsShadow, &C::setDrawsShadow)
        .property("drawsSpine", &C::drawsSpine, &C::setDrawsSpine)
        .property("idealSinglePageSize", &C::idealSinglePageSize, &C::setIdealSinglePageSize)
        .exposed("gutter", &C::gutter)
        .exposed("_updateShadowPath", &C::_updateShadowPath)
        .dispatched("initWithFrame:", &C::impl_initWithFrame)
        .dispatched("layoutSubviews", &C::impl_layoutSubviews)
        .dispatched("sizeThatFits:", &C::impl_sizeThatFits);
}
