#pragma once
// The dark back button of a now-playing screen's navigation bar.

#include "platform/ui/UXButton.h"

class VXNowPlayingBackButton : public UXButton {
public:
    VXNowPlayingBackButton() = default;
    // A new 42 × 44 button with the back arrow over the dark bar backgrounds.
    // Sent through the runtime, so a category of the class side hears it.
    static Ref<VXNowPlayingBackButton> button();

    static void obRegister(OBRegistry&);

private:
    static Ref<VXNowPlayingBackButton> impl_button();
    GFRect impl_backgroundRect(GFRect bounds);
};
