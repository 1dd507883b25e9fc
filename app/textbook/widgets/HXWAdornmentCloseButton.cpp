/*
 * Builds a close button whose image follows its theme. Creation and a theme change both run
 * setUpTheme(), which loads the image and resets titles and size, then updateImage(), which hands
 * the stored images to the button's control states. The setters for images and titles only store,
 * so a new image shows after the next updateImage().
 */
#include "HXWAdornmentCloseButton.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFAttributedString.h"
#include "platform/ui/UXControl.h"
#include "platform/ui/UXImage.h"

OB_REGISTERS(HXWAdornmentCloseButton);

Ref<HXWAdornmentCloseButton> HXWAdornmentCloseButton::makeWithFrame_theme(GFRect frame, int64_t theme) {
    Ref<HXWAdornmentCloseButton> b = UXView::makeWithFrame<HXWAdornmentCloseButton>(frame);
    b->_theme = theme;
    b->setUpTheme();
    b->updateImage();
    return b;
}

void HXWAdornmentCloseButton::setUpTheme() {
    const char* name = _theme != 0 ? "fl_media_close-N" : "fl_media_close_white-N";
    _closeButtonImage = UXImage::imageNamed_inBundle_compatibleWithTraitCollection(
        name, OBBundle::bundleForClass(obClassOf<HXWAdornmentCloseButton>()), nullptr);
    // The titles go back to null with each theme set-up, while the alternate image is left as it
    // was.
    _closeButtonTitle = nullptr;
    _closeButtonAlternateTitle = nullptr;
    _buttonSize = {44, 44};
    // The origin stays and the size is forced: a frame of 300 × 12 at (-5, 7) becomes 44 × 44 at
    // (-5, 7).
    setFrame({frame().origin, _buttonSize});
}

void HXWAdornmentCloseButton::setTheme(int64_t theme) {
    // Setting the current theme again must not run the set-up, which would replace an image or
    // title set by the caller.
    if (theme == _theme) return;
    _theme = theme;
    setUpTheme();
    updateImage();
}

void HXWAdornmentCloseButton::setCloseButtonImage(UXImage* image) { _closeButtonImage = Ref<UXImage>(image); }
void HXWAdornmentCloseButton::setCloseButtonAlternateImage(UXImage* image) { _closeButtonAlternateImage = Ref<UXImage>(image); }
void HXWAdornmentCloseButton::setCloseButtonTitle(GFAttributedString* t) { _closeButtonTitle = Ref<GFAttributedString>(t); }
void HXWAdornmentCloseButton::setCloseButtonAlternateTitle(GFAttributedString* t) {
    _closeButtonAlternateTitle = Ref<GFAttributedString>(t);
}

void HXWAdornmentCloseButton::updateImage() {
    setImage_forState(_closeButtonImage, UXControlStateNormal);
    setImage_forState(_closeButtonImage, UXControlStateDisabled);
    if (_closeButtonAlternateImage) setImage_forState(_closeButtonAlternateImage, UXControlStateHighlighted);
}

void HXWAdornmentCloseButton::obRegister(OBRegistry& r) {
    using C = HXWAdornmentCloseButton;
    r.def<C, UXButton>("HXWAdornmentCloseButton")
        .property("theme", &C::theme, &C::setTheme)
        .property("closeButtonImage", &C::closeButtonImage, &C::setCloseButtonImage)
        .property("closeButtonAlternateImage", &C::closeButtonAlternateImage, &C::setCloseButtonAlternateImage)
        .property("buttonSize", &C::buttonSize, &C::setButtonSize)
        .exposed("updateImage", &C::updateImage);
}
