/*
 * Keeps two kinds of drawing apart: the page goes through drawRect:, while the border is a
 * sublayer. A new image therefore asks for a redraw, but a new stroke colour goes straight to the
 * layer. The layer is made in initWithFrame:, so that must run before a layout or a call of
 * setStrokeColor, both of which use the layer unchecked.
 */
#include "app/reader/thumbnails/FLThumbnailScrubberCell.h"

#include "app/reader/thumbnails/FLThumbnailGeometry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFContext.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXScreen.h"

OB_REGISTERS(FLThumbnailScrubberCell);

UXColor* FLThumbnailScrubberCell::emptyBackgroundColor() {
    static const Ref<UXColor> color = UXColor::colorWithWhite_alpha(1, 0.5);
    return color.get();
}

void FLThumbnailScrubberCell::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("initWithFrame:"), frame);
    // A repeated initWithFrame: keeps the first border layer; going on would stack a second one on
    // the cell.
    if (_borderLayer) return;
    // The empty page is translucent and a fitted image can leave bands uncovered, so what lies
    // behind must still be drawn.
    setOpaque(false);
    _borderLayer = UXLayer::make();
    // The width is in points: at a screen scale of 2 it is 0.5, which is one pixel.
    _borderLayer->setBorderWidth(1 / UXScreen::mainScreen()->scale());
    if (_strokeColor) _borderLayer->setBorderColor(_strokeColor->gfColor());
    _borderLayer->setFrame(GFRectZero);
    // The border follows the cell at once: no implicit animation of its frame.
    OBDictionary noActions;
    // A change of frame moves both the bounds and the position, so both keys need the null action.
    noActions.set("bounds", OBValue());
    noActions.set("position", OBValue());
    _borderLayer->setActions(std::move(noActions));
    layer()->addSublayer(_borderLayer.get());
}

void FLThumbnailScrubberCell::setBorderFrame(GFRect frame) { _borderLayer->setFrame(frame); }

void FLThumbnailScrubberCell::impl_layoutSubviews() {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("layoutSubviews"));
    setBorderFrame(bounds());
}

void FLThumbnailScrubberCell::impl_drawRect(GFRect dirty) {
    GFContext* c = UXGraphicsGetCurrentContext();
    if (!c) return;
    if (_image) {
        _image->drawInRect(FLAspectFitRect(_image->size(), bounds()));
        return;
    }
    c->setFillColor(emptyBackgroundColor()->gfColor());
    c->fillRect(dirty);
}

void FLThumbnailScrubberCell::setImage(Ref<UXImage> image) {
    if (image == _image) return;
    _image = std::move(image);
    setNeedsDisplay();
}

void FLThumbnailScrubberCell::setStrokeColor(Ref<UXColor> color) {
    if (color == _strokeColor) return;
    _strokeColor = std::move(color);
    // Without a colour the layer gets a null one, so the colour set before does not linger.
    _borderLayer->setBorderColor(_strokeColor ? _strokeColor->gfColor() : Ref<GFColor>());
}

void FLThumbnailScrubberCell::obRegister(OBRegistry& r) {
    using C = FLThumbnailScrubberCell;
    r.def<C, UXView>("FLThumbnailScrubberCell")
        .ivar("_image", &C::_image)
        .ivar("_strokeColor", &C::_strokeColor)
        .ivar("_borderLayer", &C::_borderLayer)
        .property("image", &C::image, &C::setImage)
        .property("strokeColor", &C::strokeColor, &C::setStrokeColor)
        .exposed("borderLayer", &C::borderLayer)
        .dispatched("initWithFrame:", &C::impl_initWithFrame)
        .dispatched("layoutSubviews", &C::impl_layoutSubviews)
        .dispatched("drawRect:", &C::impl_drawRect);
}
