/*
 * Builds a back button through the runtime: button() sends the class message that impl_button()
 * answers. Pressing is shown by swapping the background image, so the automatic highlight of the
 * arrow is turned off.
 */
#include "app/mediacore/views/VXNowPlayingBackButton.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VXNowPlayingBackButton);

namespace {
Ref<UXImage> stretchedBack(std::string_view name) {
    Ref<UXImage> image = UXImage::imageNamed(name);
    // The left 13 points keep their shape when the image is widened. A missing image gives null,
    // not a call on null.
    return image ? image->stretchableImageWithLeftCapWidth_topCapHeight(13, 0) : nullptr;
}
}  // namespace

Ref<VXNowPlayingBackButton> VXNowPlayingBackButton::button() {
    return obSend<Ref<VXNowPlayingBackButton>>(obClassOf<VXNowPlayingBackButton>(), OB_SEL("button"));
}

Ref<VXNowPlayingBackButton> VXNowPlayingBackButton::impl_button() {
    Ref<VXNowPlayingBackButton> b = makeWithFrame<VXNowPlayingBackButton>(GFRectZero);
    b->setAdjustsImageWhenHighlighted(false);
    b->setImage_forState(UXImage::imageNamed("UXNavigationBarBackArrow.png"), UXControlStateNormal);
    // Made once and kept for the process: every now-playing screen shows them.
    static const Ref<UXImage> normal = stretchedBack("UXNavigationBarBlackOpaqueBack.png");
    // Set on the first call only, so a null from a failed load would be kept as well.
    static const Ref<UXImage> pressed = stretchedBack("UXNavigationBarBlackBackPressed.png");
    b->setBackgroundImage_forState(normal, UXControlStateNormal);
    b->setBackgroundImage_forState(pressed, UXControlStateHighlighted);
    b->setFrame({{0, 0}, {42, 44}});
    b->setImageEdgeInsets({0, 1, 0, 0});
    return b;
}

// Draws the background 30 points high, from 7 to 37, inside the 44 point button, whose own bounds
// stay unchanged.
GFRect VXNowPlayingBackButton::impl_backgroundRect(GFRect bounds) { return GFRectInset(bounds, 0, 7); }

void VXNowPlayingBackButton::obRegister(OBRegistry& r) {
    r.def<VXNowPlayingBackButton, UXButton>("VXNowPlayingBackButton")
        .classDispatched("button", &VXNowPlayingBackButton::impl_button)
        .dispatched("backgroundRectForBounds:", &VXNowPlayingBackButton::impl_backgroundRect);
}
