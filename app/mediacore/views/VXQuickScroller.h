#pragma once
// A thin vertical control beside a table: a touch's height maps to a value
// from 0 to 1 (the top and bottom 20 points are the ends); it shows a column
// of dots and, while touched, a track behind them.

#include "platform/ui/UXControl.h"

class UXImage;
class UXImageView;

class VXQuickScroller : public UXControl {
public:
    VXQuickScroller() = default;
    // The track: stretchable, whatever the size.
    static Ref<UXImage> backgroundForSize(GFSize size);
    // The dots for a size, drawn once per size and kept for the process; nil for a zero size.
    static Ref<UXImage> foregroundForSize(GFSize size);

    // 0 until the first touch, -1 after each touch ends.
    float value() const noexcept { return _value; }
    void setValue(float value) { _value = value; }
    UXImageView* background() const noexcept { return _background.get(); }
    UXImageView* foreground() const noexcept { return _foreground.get(); }
    void updateValueForTouch(UXTouch* touch);

    static void obRegister(OBRegistry&);

private:
    void impl_initWithFrame(GFRect frame);
    void impl_layoutSubviews();
    bool impl_beginTracking(UXTouch* touch, UXEvent* event);
    bool impl_continueTracking(UXTouch* touch, UXEvent* event);
    void impl_endTracking(UXTouch* touch, UXEvent* event);
    void impl_cancelTracking(UXEvent* event);
    void touchEnded();

    float _value = 0;
    Ref<UXImageView> _background;
    Ref<UXImageView> _foreground;
};
