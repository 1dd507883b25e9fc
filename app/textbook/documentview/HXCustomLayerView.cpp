/*
 * Offers the border and contents settings of a view's layer as properties of the view itself. No
 * copy is kept: the getters read the layer and the setters write to it, so a change made on the
 * layer directly is seen here too. Two further methods take a UXImage and turn it into a
 * background pattern or into the layer's contents.
 */
#include "HXCustomLayerView.h"

#include "platform/core/OBRegistry.h"
#include "platform/draw/GFColor.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLayer.h"

OB_REGISTERS(HXCustomLayerView);

Ref<HXCustomLayerView> HXCustomLayerView::make(GFRect frame) { return makeWithFrame<HXCustomLayerView>(frame); }

Ref<UXColor> HXCustomLayerView::borderColor() const {
    const Ref<GFColor>& color = layer()->borderColor();
    // The layer holds a GFColor, so it is wrapped for the caller on each read. A layer without a
    // border colour reads as null.
    return color ? UXColor::colorWithGFColor(color) : nullptr;
}

// A null colour is passed on as null, which leaves the layer with no border colour of its own.
void HXCustomLayerView::setBorderColor(UXColor* color) { layer()->setBorderColor(color ? color->gfColor() : nullptr); }
double HXCustomLayerView::borderWidth() const { return layer()->borderWidth(); }
void HXCustomLayerView::setBorderWidth(double width) { layer()->setBorderWidth(GFFloat(width)); }
Ref<OBObject> HXCustomLayerView::contents() const { return layer()->contents(); }
// The object goes to the layer as it is. For a UXImage use setContentsFromImage, which takes out
// the GFImage first.
void HXCustomLayerView::setContents(OBObject* contents) { layer()->setContents(Ref<OBObject>(contents)); }
GFRect HXCustomLayerView::contentsRect() const { return layer()->contentsRect(); }
void HXCustomLayerView::setContentsRect(GFRect rect) { layer()->setContentsRect(rect); }
std::string HXCustomLayerView::contentsGravity() const { return layer()->contentsGravity(); }
void HXCustomLayerView::setContentsGravity(std::string gravity) { layer()->setContentsGravity(std::move(gravity)); }
double HXCustomLayerView::contentsScale() const { return layer()->contentsScale(); }
void HXCustomLayerView::setContentsScale(double scale) { layer()->setContentsScale(GFFloat(scale)); }
GFRect HXCustomLayerView::contentsCenter() const { return layer()->contentsCenter(); }
void HXCustomLayerView::setContentsCenter(GFRect rect) { layer()->setContentsCenter(rect); }

void HXCustomLayerView::setBackgroundColorFromPatternImage(UXImage* image) {
    // A null image gives a null background colour, so an earlier pattern does not stay behind.
    setBackgroundColor(image ? UXColor::colorWithPatternImage(Ref<UXImage>(image)) : nullptr);
}

void HXCustomLayerView::setContentsFromImage(UXImage* image) {
    layer()->setContents(image ? Ref<OBObject>(image->gfImage()) : nullptr);
    // The scale is read from the UXImage, as the layer is handed only the GFImage. An image 200
    // pixels wide at scale 2 then counts as 100 points. A null image clears the contents but
    // leaves the layer's scale as it was.
    if (image) layer()->setContentsScale(image->scale());
}

void HXCustomLayerView::obRegister(OBRegistry& r) {
    using C = HXCustomLayerView;
    // The paired getters and setters are registered as properties, while the two image methods
    // only set, so they are exposed as plain messages.
    r.def<C, UXView>("HXCustomLayerView")
        .factory([] { return Ref<OBObject>(C::make()); })
        .property("borderColor", &C::borderColor, &C::setBorderColor)
        .property("borderWidth", &C::borderWidth, &C::setBorderWidth)
        .property("contents", &C::contents, &C::setContents)
        .property("contentsRect", &C::contentsRect, &C::setContentsRect)
        .property("contentsGravity", &C::contentsGravity, &C::setContentsGravity)
        .property("contentsScale", &C::contentsScale, &C::setContentsScale)
        .property("contentsCenter", &C::contentsCenter, &C::setContentsCenter)
        .exposed("setBackgroundColorFromPatternImage:", &C::setBackgroundColorFromPatternImage)
        .exposed("setContentsFromImage:", &C::setContentsFromImage);
}
