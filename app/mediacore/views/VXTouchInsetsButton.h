#pragma once
// A button whose touch area is its bounds shrunk by its touch insets; negative
// insets reach past the bounds, so a small glyph gets a finger-sized target.
// Its title takes the tint colour as the tint changes, unless told not to.

#include "platform/ui/UXButton.h"

class VXTouchInsetsButton : public UXButton {
public:
    VXTouchInsetsButton() = default;
    static Ref<VXTouchInsetsButton> make(GFRect frame = GFRectZero) { return makeWithFrame<VXTouchInsetsButton>(frame); }

    GFEdgeInsets touchInsets() const noexcept { return _touchInsets; }
    void setTouchInsets(GFEdgeInsets insets) { _touchInsets = insets; }
    bool titleDoesNotFollowTintColor() const noexcept { return _titleDoesNotFollowTintColor; }
    void setTitleDoesNotFollowTintColor(bool on) { _titleDoesNotFollowTintColor = on; }
    // The bounds shrunk by the touch insets.
    GFRect touchRect() const;

    static void obRegister(OBRegistry&);

protected:
    bool impl_pointInside(GFPoint point, UXEvent* event);
    void impl_tintColorDidChange();

private:
    GFEdgeInsets _touchInsets;
    bool _titleDoesNotFollowTintColor = false;
};
