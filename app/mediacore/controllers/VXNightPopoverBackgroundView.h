/*
 * Declares a popover background whose initialiser picks the theme, so callers need only make it.
 */
#pragma once
// The kit's popover background fixed to the night page theme.

#include "app/mediacore/controllers/VXPopoverBackgroundView.h"

class VXNightPopoverBackgroundView : public VXPopoverBackgroundView {
public:
    VXNightPopoverBackgroundView() = default;
    static Ref<VXNightPopoverBackgroundView> make(GFRect frame = GFRectZero) {
        return makeWithFrame<VXNightPopoverBackgroundView>(frame);
    }
    static bool wantsDefaultContentAppearance() { return false; }
    static void obRegister(OBRegistry&);

private:
    // Registered as the class's initWithFrame:, in place of the base one.
    void impl_initWithFrame(GFRect frame);
};
