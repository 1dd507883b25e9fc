#pragma once
// A player's skip-back button: an arrow ring around the seconds it skips (the
// built-in picture for 30, a label for any other interval); the ring spins one
// full turn on each tap.

#include "platform/ui/UXButton.h"

class VXSkipBackButton : public UXButton {
public:
    VXSkipBackButton() = default;
    // A new button, disabled until its owner enables it.
    static Ref<VXSkipBackButton> make();

    double timeInterval() const noexcept { return _timeInterval; }
    void setTimeInterval(double seconds);
    bool reverseDirection() const noexcept { return _reverseDirection; }
    void setReverseDirection(bool reversed);
    UXImageView* spinningOuter() const noexcept { return _spinningOuter.get(); }
    UXImageView* innerImage() const noexcept { return _innerImage.get(); }
    UXLabel* innerLabel() const noexcept { return _innerLabel.get(); }

    void spinBack();

    static void obRegister(OBRegistry&);

private:
    void impl_initWithFrame(GFRect frame);
    void _initCommon();
    void impl_setEnabled(bool on);
    void impl_endTracking(UXTouch* touch, UXEvent* event);
    void impl_layoutSubviews();
    GFFloat partsAlpha() const { return isEnabled() ? 1 : 0.45; }

    double _timeInterval = 30;
    Ref<UXImageView> _innerImage;
    Ref<UXLabel> _innerLabel;
    Ref<UXImageView> _spinningOuter;
    bool _reverseDirection = false;
};
