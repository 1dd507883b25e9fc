#pragma once
// A button of a callout bar: it knows its bar and its place in the row, and
// tells the bar when it is pressed so the bar darkens its cell.

#include "platform/ui/UXButton.h"

class VXCalloutBar;

class VXCalloutButton : public UXButton {
public:
    VXCalloutButton() = default;
    static Ref<VXCalloutButton> make(GFRect frame = GFRectZero) { return makeWithFrame<VXCalloutButton>(frame); }

    // 0 first, 1 middle, 2 last; -1 outside a bar.
    int32_t position() const noexcept { return _position; }
    void setPosition(int32_t position) { _position = position; }
    VXCalloutBar* bar() const;
    void setBar(VXCalloutBar* bar);

    static void obRegister(OBRegistry&);

private:
    void impl_initWithFrame(GFRect frame);
    void impl_setHighlighted(bool on);

    int32_t _position = -1;
    Weak<VXCalloutBar> _bar;
};
