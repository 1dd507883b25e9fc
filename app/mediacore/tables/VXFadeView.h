#pragma once
// A view that ignores touches and paints one colour fading to transparent in
// one of four directions: 0 downward, 1 upward, 2 rightward, 3 leftward.

#include "app/mediacore/tables/VXGradientView.h"

class VXFadeView : public VXGradientView {
public:
    static Ref<VXFadeView> make(GFRect frame = GFRectZero) { return makeWithFrame<VXFadeView>(frame); }
    VXFadeView() = default;

    // Any other direction leaves the gradient as it was.
    void setDirection(int64_t direction);

    static void obRegister(OBRegistry&);

private:
    void impl_initWithFrame(GFRect frame);
    void impl_setBackgroundColor(const Ref<UXColor>& color);
};
