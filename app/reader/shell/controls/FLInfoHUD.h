#pragma once
// The readers' page-number HUD: the kit's info HUD on a dark translucent
// panel with white text, so the page shows through it.

#include "app/mediacore/views/VXInfoHUD.h"

class FLInfoHUD : public VXInfoHUD {
public:
    FLInfoHUD() = default;
    static Ref<FLInfoHUD> make(GFRect frame = GFRectZero) { return makeWithFrame<FLInfoHUD>(frame); }

    static void obRegister(OBRegistry&);

private:
    void impl_initWithFrame(GFRect frame);
};
