/*
 * The highlight is a bitmap that is drawn again whenever something it depends on changes: type,
 * zoom scale, insets or the view's size. The setters redraw at once, while a size change is
 * noticed during layout by comparing the bounds with the size last drawn. Blending is the
 * exception, as it is a layer filter and leaves the bitmap alone.
 */
#include "app/reader/shell/controls/FLTextHighlightView.h"

#include "platform/core/OBRuntime.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFPath.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXScreen.h"

#include <cmath>

OB_REGISTERS(FLTextHighlightView);

namespace {
constexpr GFFloat kCornerRadius = 3;
}  // namespace

Ref<UXColor> FLTextHighlightView::colorForHighlightType(int64_t type) {
    static const GFFloat colours[][3] = {
        {1.0, 0.87, 0.25}, {0.55, 0.85, 0.4}, {0.5, 0.72, 1.0}, {1.0, 0.6, 0.75}, {0.78, 0.62, 0.95}};
    // The sign is tested before the cast to size_t, which would turn -1 into a huge number. Types
    // -1 and 5 both fall back to entry 0.
    const size_t i = type >= 0 && size_t(type) < std::size(colours) ? size_t(type) : 0;
    return UXColor::colorWithRed_green_blue_alpha(colours[i][0], colours[i][1], colours[i][2], 0.5);
}

void FLTextHighlightView::setHighlightType(int64_t type) {
    // The image test matters for type 0, the initial value: without it, setting 0 on a new view
    // would return before anything was drawn.
    if (type == _highlightType && image()) return;
    _highlightType = type;
    redraw();
}

void FLTextHighlightView::setCurrentScale(GFFloat scale) {
    // Written as !(scale > 0) so that NaN is refused along with zero and negatives; infinity needs
    // its own test. A refused scale leaves the previous one in force.
    if (!(scale > 0) || !std::isfinite(scale) || scale == _currentScale) return;
    _currentScale = scale;
    redraw();
}

void FLTextHighlightView::setLightenBlend(bool on) {
    _lightenBlend = on;
    layer()->setCompositingFilter(on ? OBValue("lighten") : OBValue());
}

void FLTextHighlightView::setContentInsets(GFEdgeInsets insets) {
    if (insets == _contentInsets) return;
    _contentInsets = insets;
    redraw();
}

void FLTextHighlightView::redraw() {
    GFSize size = bounds().size;
    // Recorded before the empty check, so an empty view is not redrawn at each layout pass.
    _drawnSize = size;
    if (size.width <= 0 || size.height <= 0) {
        setImage(nullptr);
        return;
    }
    const GFRect fill{{_contentInsets.left, _contentInsets.top},
                      {size.width - _contentInsets.left - _contentInsets.right,
                       size.height - _contentInsets.top - _contentInsets.bottom}};
    Ref<UXColor> colour = colorForHighlightType(_highlightType);
    // The scale changes the pixel count, not the image's size in points: 40 points wide on a
    // screen of scale 2 at zoom 2 gives 160 pixels.
    const GFFloat scale = UXScreen::mainScreen()->scale() * _currentScale;
    Ref<GFImage> drawn = GFImage::makeByDrawing(size, scale, false, [&](GFContext& c) {
        // Insets that use up the whole view give a fully transparent image, not a null one.
        if (fill.size.width <= 0 || fill.size.height <= 0) return;
        c.setFillColor(colour->gfColor());
        c.addPath(*GFPath::makeWithRoundedRect(fill, kCornerRadius, kCornerRadius));
        c.fillPath();
    });
    setImage(drawn ? UXImage::imageWithGFImage(drawn) : nullptr);
}

void FLTextHighlightView::impl_layoutSubviews() {
    obSendSuper<void>(this, obClassOf<UXImageView>(), OB_SEL("layoutSubviews"));
    if (bounds().size != _drawnSize) redraw();
}

void FLTextHighlightView::obRegister(OBRegistry& r) {
    using C = FLTextHighlightView;
    r.def<C, UXImageView>("FLTextHighlightView")
        .ivar("_highlightType", &C::_highlightType)
        .ivar("_currentScale", &C::_currentScale)
        .ivar("_lightenBlend", &C::_lightenBlend)
        .ivar("_contentInsets", &C::_contentInsets)
        .property("highlightType", &C::highlightType, &C::setHighlightType)
        .property("owner", &C::owner, &C::setOwner)
        .property("currentScale", &C::currentScale, &C::setCurrentScale)
        .property("lightenBlend", &C::lightenBlend, &C::setLightenBlend)
        .property("contentInsets", &C::contentInsets, &C::setContentInsets)
        .dispatched("layoutSubviews", &C::impl_layoutSubviews);
}
