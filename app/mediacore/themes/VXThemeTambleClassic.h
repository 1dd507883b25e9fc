#pragma once
// The classic textbook theme: the gray theme with the textbook engine's dark toolbar.
#include "app/mediacore/themes/VXThemeGray.h"
#include "platform/core/OBObject.h"

class VXThemeTambleClassic : public VXThemeGray {
public:
    VXThemeTambleClassic();
    // The textbook engine's dark toolbar: RGB 31, 32, 33 under white.
    static Ref<UXColor> darkToolbarBackgroundColor();
    static Ref<UXColor> darkToolbarForegroundColor();
    static void obRegister(OBRegistry&);
};
