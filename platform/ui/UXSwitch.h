#pragma once
// An on/off control, 51 by 31 points whatever its frame asks: a tap (a touch
// that lifts inside) flips it and sends value changed; setting it from code
// sends nothing.

#include "platform/ui/UXControl.h"
#include "platform/ui/UXColor.h"


class UXSwitch : public UXControl {
public:
    static constexpr GFSize size{51, 31};

    static Ref<UXSwitch> make(GFRect frame = GFRectZero) { return makeWithFrame<UXSwitch>(frame); }
    UXSwitch() = default;

    bool isOn() const noexcept { return _on; }
    void setOn(bool on) { setOn_animated(on, false); }
    void setOn_animated(bool on, bool animated);
    const Ref<UXColor>& onTintColor() const noexcept { return _onTint; }
    void setOnTintColor(Ref<UXColor> c);
    const Ref<UXColor>& thumbTintColor() const noexcept { return _thumbTint; }
    void setThumbTintColor(Ref<UXColor> c);

    static void obRegister(OBRegistry&);

private:
    void impl_initWithFrame(GFRect frame);
    void impl_setFrame(GFRect frame);
    void impl_layoutSubviews();
    GFSize impl_sizeThatFits(GFSize) { return size; }
    void impl_endTracking(UXTouch* touch, UXEvent* event);

    bool _on = false;
    Ref<UXColor> _onTint, _thumbTint;
    Ref<UXView> _track, _thumb;
};
