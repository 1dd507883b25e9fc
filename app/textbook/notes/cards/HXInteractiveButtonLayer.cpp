/*
 * Composes a button's picture from a background, a title and an optional title shadow, and shows
 * it as the layer's contents until a real button takes over. Setters for what the picture is made
 * of drop the kept normal picture and ask for layout; the next layout, or the next call to
 * normalImage, composes it again. The pressed picture is not kept, as it is needed just for the
 * swap. Both go through compose, so the drawn button and the real one look alike.
 */
#include "HXInteractiveButtonLayer.h"

#include "platform/core/OBRegistry.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFShadow.h"
#include "platform/frameworks/rvutility/RVUColor.h"
#include "platform/frameworks/rvutility/RVUFont.h"
#include "platform/frameworks/rvutility/RVUImage.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXTextLayout.h"

OB_REGISTERS(HXInteractiveButtonLayer);

namespace {
// Compares by address, not by content: the same object again reports no change and keeps the
// composed picture, while an equal but separate object counts as new.
template <class T>
bool replace(Ref<T>& field, T* value) {
    if (field.get() == value) return false;
    field = Ref<T>(value);
    return true;
}

Ref<UXImage> toolkitImage(const Ref<RVUImage>& image) {
    return image ? UXImage::imageWithGFImage(image->GFImageForNaturalSize()) : nullptr;
}
}  // namespace

Ref<HXInteractiveButtonLayer> HXInteractiveButtonLayer::make() { return adopt(new HXInteractiveButtonLayer()); }

// Both steps are needed. Without clearing the field, normalImage would go on returning the old
// picture; without the layout request, the layer's contents would go on showing it.
void HXInteractiveButtonLayer::dropComposedImage() {
    _normalImage = nullptr;
    setNeedsLayout();
}

void HXInteractiveButtonLayer::setNormalBackgroundImage(RVUImage* image) {
    if (replace(_normalBackgroundImage, image)) dropComposedImage();
}

void HXInteractiveButtonLayer::setPressedBackgroundImage(RVUImage* image) {
    if (replace(_pressedBackgroundImage, image)) dropComposedImage();
}

void HXInteractiveButtonLayer::setTitle(const std::string& title) {
    if (_title == title) return;
    _title = title;
    dropComposedImage();
}

void HXInteractiveButtonLayer::setTitleFont(RVUFont* font) {
    if (replace(_titleFont, font)) dropComposedImage();
}

void HXInteractiveButtonLayer::setTitleColor(RVUColor* color) {
    if (replace(_titleColor, color)) dropComposedImage();
}

void HXInteractiveButtonLayer::setTitleShadowColor(RVUColor* color) {
    if (replace(_titleShadowColor, color)) dropComposedImage();
}

void HXInteractiveButtonLayer::setTitleShadowOffset(GFSize offset) {
    if (offset.width == _titleShadowOffset.width && offset.height == _titleShadowOffset.height) return;
    _titleShadowOffset = offset;
    dropComposedImage();
}

void HXInteractiveButtonLayer::setTitleShadowBlurRadius(double radius) {
    if (radius == _titleShadowBlurRadius) return;
    _titleShadowBlurRadius = radius;
    dropComposedImage();
}

void HXInteractiveButtonLayer::setScale(double scale) {
    // Unlike the other setters this one does not compare first, so each call costs a new
    // composition, even with the same scale.
    _scale = scale;
    dropComposedImage();
}

void HXInteractiveButtonLayer::setTarget_action(OBObject* target, OBSel action) {
    // The target is held weakly, so the button does not keep it alive. Neither value is part of
    // the picture, so nothing is recomposed.
    _target = Weak<OBObject>(target);
    _action = action;
}

void HXInteractiveButtonLayer::setBounds(const GFRect& bounds) {
    // The comparison must come before the base call, after which the old bounds are gone. The
    // whole rectangle counts, so a moved origin drops the picture too.
    if (!GFRectEqualToRect(bounds, this->bounds())) dropComposedImage();
    UXLayer::setBounds(bounds);
}

// The size is checked just when title, font and colour are set. Otherwise the kept picture is the
// background itself, say 40 by 20 in bounds of 120 by 35, and would be thrown away on each call.
// The returned pointer belongs to this layer; hold a reference to use it past the next change.
RVUImage* HXInteractiveButtonLayer::normalImage() {
    const GFSize size = bounds().size;
    // Bounds set through a frame change reach the layer without this class's setter.
    if (_normalImage && _normalImage->size() != size && _titleFont && _titleColor && !_title.empty()) _normalImage = nullptr;
    if (!_normalImage) _normalImage = compose(_normalBackgroundImage.get());
    return _normalImage.get();
}

Ref<RVUImage> HXInteractiveButtonLayer::pressedImage() const { return compose(_pressedBackgroundImage.get()); }

// The title centred over the background, drawn at the button's scale; without a title, font or colour the
// background is the image.
Ref<RVUImage> HXInteractiveButtonLayer::compose(RVUImage* background) const {
    // This hands back the background object itself, not a copy, and null when there is none.
    if (_title.empty() || !_titleFont || !_titleColor) return Ref<RVUImage>(background);
    const GFSize size = bounds().size;
    // Written as a negation so that a NaN size is turned away along with zero and negative ones.
    if (!(size.width > 0) || !(size.height > 0)) return Ref<RVUImage>(background);
    // The scale is 0 until it is set; it counts as 1 then, which also keeps the divisions below
    // from dividing by zero.
    const double scale = _scale > 0 ? _scale : 1;
    // The block captures this reference, so the background lives as long as the block does.
    Ref<RVUImage> keep(background);
    return RVUImage::imageWithSize_drawnUsingBlock(size, [this, keep, size, scale](GFContext& context) {
        // Scaling the context enlarges the title, and dividing the size by the same scale keeps
        // the area on the image. At scale 2 a 120 by 35 button gives an area of 60 by 17.5, which
        // covers the full 120 by 35 once scaled.
        context.scaleCTM(GFFloat(scale), GFFloat(scale));
        const GFRect area{{0, 0}, {size.width / scale, size.height / scale}};
        if (keep && keep->GFImageForNaturalSize()) context.drawImage(area, *keep->GFImageForNaturalSize());
        Ref<UXTextLayout> text = UXTextLayout::make(_title, _titleFont->uxFont().get(), _titleColor->UXColor().get(), 0, 1,
                                                    UXLineBreakByClipping);
        const GFSize t = text->size();
        GFRect place{{(area.size.width - t.width) / 2, (area.size.height - t.height) / 2}, t};
        // A line of text is taller than its point size, and half of the excess is taken off the
        // centred position. In an area 40 high, a 14 point title whose line is 18 high starts at
        // 11, less 2, so at 9.
        place.origin.y -= (t.height - _titleFont->pointSize()) / 2;
        // The shadow: the title softened by its blur radius under it, or, sharp, the title once more at the offset.
        if (_titleShadowColor) {
            // The same text in the same font, just in another colour, so the title's rectangle
            // fits it as well.
            Ref<UXTextLayout> shadow = UXTextLayout::make(_title, _titleFont->uxFont().get(),
                                                          _titleShadowColor->UXColor().get(), 0, 1, UXLineBreakByClipping);
            const GFColor* colour = _titleShadowColor->gfColor().get();
            // The blurred shadow needs a positive radius and a drawing colour. If either is
            // missing, or drawShadow returns false, the sharp shadow is drawn instead.
            const bool blurred = _titleShadowBlurRadius > 0 && colour &&
                                 GFShadow::drawShadow(context, area, _titleShadowOffset, GFFloat(_titleShadowBlurRadius), *colour,
                                                      [&](GFContext& o) { shadow->drawInRect(o, place, UXTextAlignmentLeft); });
            if (!blurred)
                shadow->drawInRect(context, GFRectOffset(place, _titleShadowOffset.width, _titleShadowOffset.height),
                                   UXTextAlignmentLeft);
        }
        // Drawn last, so that the title lies over both its shadow and the background.
        text->drawInRect(context, place, UXTextAlignmentLeft);
    });
}

// The layer draws the picture itself: a rendered layer shows drawing images, not the utility wrapper.
void HXInteractiveButtonLayer::impl_layoutSublayers() {
    RVUImage* image = normalImage();
    setContents(image ? Ref<OBObject>(image->GFImageForNaturalSize()) : nullptr);
}

// The button stands in the layer's own frame, so the view it is added to must share the
// superlayer's coordinates. It gets the pictures as they are now; later changes to this layer do
// not reach it. If the target is already gone, the button appears without an action.
Ref<UXView> HXInteractiveButtonLayer::swapIntoView(const OBDictionary*) {
    Ref<UXButton> button = UXButton::buttonWithType(UXButtonTypeCustom);
    button->setFrame(frame());
    button->setImage_forState(toolkitImage(Ref<RVUImage>(normalImage())), UXControlStateNormal);
    button->setImage_forState(toolkitImage(pressedImage()), UXControlStateHighlighted);
    if (Ref<OBObject> target = _target.lock()) button->addTarget_action_forControlEvents(target.get(), _action, UXControlEventTouchUpInside);
    return button;
}

void HXInteractiveButtonLayer::obRegister(OBRegistry& r) {
    using C = HXInteractiveButtonLayer;
    // Names here are plain strings that the compiler cannot check against the members. The methods
    // that HXLayerInteracting requires are declared in the scroll layer's registration.
    r.def<C, RVDNoDefaultImplicitActionLayer>("HXInteractiveButtonLayer")
        .factory([] { return Ref<OBObject>(C::make()); })
        .classMethod("defaultActionForKey:", &C::defaultActionForKey)
        .adopts("HXLayerInteracting")
        .dispatched("layoutSublayers", &C::impl_layoutSublayers)
        .ivar("_normalBackgroundImage", &C::_normalBackgroundImage)
        .ivar("_pressedBackgroundImage", &C::_pressedBackgroundImage)
        .ivar("_title", &C::_title)
        .ivar("_titleFont", &C::_titleFont)
        .ivar("_titleColor", &C::_titleColor)
        .ivar("_titleShadowColor", &C::_titleShadowColor)
        .ivar("_titleShadowOffset", &C::_titleShadowOffset)
        .ivar("_titleShadowBlurRadius", &C::_titleShadowBlurRadius)
        .ivar("_scale", &C::_scale)
        .ivar("_normalImage", &C::_normalImage)
        .ivar("_target", &C::_target)
        .ivar("_action", &C::_action)
        .exposed("normalBackgroundImage", &C::normalBackgroundImage)
        .exposed("pressedBackgroundImage", &C::pressedBackgroundImage)
        .exposed("title", &C::title)
        .exposed("titleFont", &C::titleFont)
        .exposed("titleColor", &C::titleColor)
        .exposed("titleShadowColor", &C::titleShadowColor)
        .exposed("titleShadowOffset", &C::titleShadowOffset)
        .exposed("titleShadowBlurRadius", &C::titleShadowBlurRadius)
        .exposed("target", &C::target)
        .exposed("action", &C::action)
        .exposed("setNormalBackgroundImage:", &C::setNormalBackgroundImage)
        .exposed("setPressedBackgroundImage:", &C::setPressedBackgroundImage)
        .exposed("setTitle:", &C::setTitle)
        .exposed("setTitleFont:", &C::setTitleFont)
        .exposed("setTitleColor:", &C::setTitleColor)
        .exposed("setTitleShadowColor:", &C::setTitleShadowColor)
        .exposed("setTitleShadowOffset:", &C::setTitleShadowOffset)
        .exposed("setTitleShadowBlurRadius:", &C::setTitleShadowBlurRadius)
        .exposed("setTarget:action:", &C::setTarget_action)
        .exposed("setBounds:", &C::setBounds)
        .exposed("scale", &C::scale)
        .exposed("setScale:", &C::setScale)
        .exposed("swapIntoView:", &C::swapIntoView)
        .exposed("swapOutOfView:", &C::swapOutOfView);
}
