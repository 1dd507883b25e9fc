#pragma once
// A divider one device pixel thick, drawn along the view's top edge when
// horizontal (the default) or its leading edge when vertical.

#include "platform/ui/UXView.h"

class UXColor;

class BEHairlineDividerView : public UXView {
public:
    BEHairlineDividerView() = default;
    static Ref<BEHairlineDividerView> make(GFRect frame = GFRectZero) { return makeWithFrame<BEHairlineDividerView>(frame); }

    bool isHorizontal() const noexcept { return _horizontal; }
    void setHorizontal(bool horizontal);
    const Ref<UXColor>& dividerColor() const noexcept { return _dividerColor; }
    // Null restores the default grey.
    void setDividerColor(Ref<UXColor> color);
    // The line's rectangle in the bounds, one pixel at the screen's scale.
    GFRect lineRect() const;

    static void obRegister(OBRegistry&);

private:
    void impl_initWithFrame(GFRect frame);
    void impl_drawRect(GFRect rect);
    GFSize impl_sizeThatFits(GFSize size);
    GFFloat pixel() const;

    bool _horizontal = true;
    Ref<UXColor> _dividerColor;
};
