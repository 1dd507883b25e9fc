/*
 * Keeps two versions of each background: the unfitted image in this class's fields and the fitted
 * copy in UXButton. Setting an image, changing the side caps or changing the width makes new
 * copies, each cut from the unfitted image. Calls qualified with UXButton:: reach the shown
 * copies, while unqualified ones go through the storing setter here.
 */
#include "app/mediacore/views/VXCroppedBackgroundButton.h"

#include "app/mediacore/imaging/UXImage+VXAdditions.h"
#include "platform/core/OBRuntime.h"

#include <cmath>

OB_REGISTERS(VXCroppedBackgroundButton);

namespace {
// Each state listed needs a case in storedImageForState, because the loops dereference its answer
// unchecked.
constexpr uint64_t kFittedStates[] = {UXControlStateNormal, UXControlStateHighlighted, UXControlStateDisabled,
                                      UXControlStateSelected};
}  // namespace

void VXCroppedBackgroundButton::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXButton>(), OB_SEL("initWithFrame:"), frame);
    sharedInit();
}

// Takes over the backgrounds UXButton already has as the unfitted ones. The normal image must be
// read first, as the other states are compared with it; a fallback stored as a state's own image
// would stay there after the normal one changed.
void VXCroppedBackgroundButton::sharedInit() {
    _normalImage = UXButton::backgroundImageForState(UXControlStateNormal);
    for (uint64_t state : kFittedStates) {
        if (state == UXControlStateNormal) continue;
        Ref<UXImage> own = UXButton::backgroundImageForState(state);
        // A state without a background of its own answers the normal one.
        *storedImageForState(state) = own == _normalImage ? nullptr : own;
    }
    resizeImages();
}

Ref<UXImage>* VXCroppedBackgroundButton::storedImageForState(uint64_t state) {
    switch (state) {
    case UXControlStateNormal: return &_normalImage;
    case UXControlStateHighlighted: return &_highlightedImage;
    case UXControlStateDisabled: return &_disabledImage;
    case UXControlStateSelected: return &_selectedImage;
    // Combined states, such as highlighted and selected together, have no slot, so callers with an
    // arbitrary state must check for null.
    default: return nullptr;
    }
}

void VXCroppedBackgroundButton::setBackgroundImage_forState(Ref<UXImage> image, uint64_t state) {
    if (Ref<UXImage>* stored = storedImageForState(state)) *stored = image;
    // For a state without a slot the fitted copy is still shown, but no later resize refits it.
    UXButton::setBackgroundImage_forState(imageForSelfWidth(image.get()), state);
}

void VXCroppedBackgroundButton::setCapInsets(GFEdgeInsets insets) {
    const bool sidesChanged = insets.left != _capInsets.left || insets.right != _capInsets.right;
    // A change of top or bottom alone is dropped, so capInsets() goes on answering the earlier
    // values.
    if (!sidesChanged) return;
    _capInsets = insets;
    resizeImages();
}

void VXCroppedBackgroundButton::impl_setFrame(GFRect frame) {
    // The width is read before the super call and compared after it, so a move or a change of
    // height makes no new images.
    GFFloat width = bounds().size.width;
    obSendSuper<void>(this, obClassOf<UXButton>(), OB_SEL("setFrame:"), frame);
    if (bounds().size.width != width) resizeImages();
}

void VXCroppedBackgroundButton::impl_setBounds(GFRect b) {
    GFFloat width = bounds().size.width;
    obSendSuper<void>(this, obClassOf<UXButton>(), OB_SEL("setBounds:"), b);
    if (bounds().size.width != width) resizeImages();
}

Ref<UXImage> VXCroppedBackgroundButton::imageForSelfWidth(UXImage* image) const {
    if (!image) return nullptr;
    // Caps are cut to whole points: 7.8 is passed as 7.
    return imageWithWidth_leftCapWidth_rightCapWidth(image, bounds().size.width, int64_t(std::trunc(_capInsets.left)),
                                                     int64_t(std::trunc(_capInsets.right)));
}

void VXCroppedBackgroundButton::resizeImages() {
    // Without side caps or without a width there is nothing to fit to, and the shown images stay
    // as they are.
    if ((_capInsets.left == 0 && _capInsets.right == 0) || bounds().size.width == 0) return;
    for (uint64_t state : kFittedStates) {
        const Ref<UXImage>& stored = *storedImageForState(state);
        // The qualified call matters: this class's own setter would store the fitted copy as the
        // unfitted image, and a button narrowed from 200 to 100 could not get the lost part back
        // at 150. States without an image are skipped, so they keep falling back to the normal
        // one.
        if (stored) UXButton::setBackgroundImage_forState(imageForSelfWidth(stored.get()), state);
    }
}

void VXCroppedBackgroundButton::obRegister(OBRegistry& r) {
    // The image properties write the stored fields directly, so an image set through them shows at
    // the next refit.
    r.def<VXCroppedBackgroundButton, UXButton>("VXCroppedBackgroundButton")
        .ivar("_normalImage", &VXCroppedBackgroundButton::_normalImage)
        .ivar("_highlightedImage", &VXCroppedBackgroundButton::_highlightedImage)
        .ivar("_disabledImage", &VXCroppedBackgroundButton::_disabledImage)
        .ivar("_selectedImage", &VXCroppedBackgroundButton::_selectedImage)
        .ivar("_capInsets", &VXCroppedBackgroundButton::_capInsets)
        .property("normalImage", &VXCroppedBackgroundButton::normalImage, &VXCroppedBackgroundButton::setNormalImage)
        .property("highlightedImage", &VXCroppedBackgroundButton::highlightedImage,
                  &VXCroppedBackgroundButton::setHighlightedImage)
        .property("disabledImage", &VXCroppedBackgroundButton::disabledImage, &VXCroppedBackgroundButton::setDisabledImage)
        .property("selectedImage", &VXCroppedBackgroundButton::selectedImage, &VXCroppedBackgroundButton::setSelectedImage)
        .property("capInsets", &VXCroppedBackgroundButton::capInsets, &VXCroppedBackgroundButton::setCapInsets)
        .exposed("setBackgroundImage:forState:", &VXCroppedBackgroundButton::setBackgroundImage_forState)
        .exposed("imageForSelfWidth:", &VXCroppedBackgroundButton::imageForSelfWidth)
        .exposed("resizeImages", &VXCroppedBackgroundButton::resizeImages)
        .exposed("sharedInit", &VXCroppedBackgroundButton::sharedInit)
        .dispatched("initWithFrame:", &VXCroppedBackgroundButton::impl_initWithFrame)
        .dispatched("setFrame:", &VXCroppedBackgroundButton::impl_setFrame)
        .dispatched("setBounds:", &VXCroppedBackgroundButton::impl_setBounds);
}
