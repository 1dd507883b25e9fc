#pragma once
// A dotted hairline (1 point on, 1 off): a vertical line when the view is
// narrower than 2 points, a horizontal one when it is lower than 2, else the
// outline of its bounds. Black unless given a colour.

#include "platform/ui/UXView.h"

class OBRegistry;
class UXColor;

class HXDottedHairlineView : public UXView {
public:
    static Ref<HXDottedHairlineView> make(GFRect frame = GFRectZero);

    UXColor* color() const noexcept { return mColor.get(); }
    void setColor(UXColor* color);  // redraws
    void awakeFromNib();            // "awakeFromNib": black again

    static void obRegister(OBRegistry&);

protected:
    friend class UXView;
    HXDottedHairlineView() = default;
    void impl_initWithFrame(GFRect frame);
    void impl_drawRect(GFRect rect);

private:
    Ref<UXColor> mColor;
};
