#pragma once
// The readers' toolbar button: a touch-insets button made with a frame (zero
// allowed), whose title may change with a short cross-fade, and which hears
// whether its toolbar is the compact one. Its highlighted state is observable
// by key like every control's.

#include "app/mediacore/views/VXTouchInsetsButton.h"

class FLToolbarButton : public VXTouchInsetsButton {
public:
    static constexpr double titleFadeDuration = 0.2;

    FLToolbarButton() = default;
    static Ref<FLToolbarButton> make(GFRect frame = GFRectZero) { return makeWithFrame<FLToolbarButton>(frame); }

    // With animation, a changed title of the shown state cross-fades in.
    void setTitle_forState_allowAnimation(std::string title, uint64_t state, bool allowAnimation);
    bool isInMiniBar() const noexcept { return _miniBar; }
    // In the compact bar the image shrinks to fit its lower height.
    void VXToolbarUpdateForMiniBarState(bool miniBar);

    static constexpr GFFloat miniBarImageScale = 0.75;

    static void obRegister(OBRegistry&);

private:
    void impl_layoutSubviews();

    bool _miniBar = false;
};
