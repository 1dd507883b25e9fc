#pragma once
// The backdrop of the toolkit's bars: a fill from the bar's style, tint and
// translucency, and a hairline on the side away from the screen's edge.

#include "platform/ui/UXColor.h"
#include "platform/ui/UXView.h"

enum UXBarStyle : int64_t {
    UXBarStyleDefault = 0,
    UXBarStyleBlack = 1,
};

class UXBarBackground : public UXView {
public:
    UXBarBackground() = default;
    static Ref<UXBarBackground> make() { return makeWithFrame<UXBarBackground>(GFRectZero); }

    // The look: style, tint (over the style when given), translucency.
    void setLook(UXBarStyle style, const Ref<UXColor>& tint, bool translucent);
    UXBarStyle barStyle() const noexcept { return _style; }
    void setBarStyle(UXBarStyle style) { setLook(style, _tint, _translucent); }
    const Ref<UXColor>& barTintColor() const noexcept { return _tint; }
    void setBarTintColor(Ref<UXColor> tint) { setLook(_style, tint, _translucent); }
    bool isTranslucent() const noexcept { return _translucent; }
    void setTranslucent(bool on) { setLook(_style, _tint, on); }
    // The hairline at the top (a bar at the bottom) or the bottom.
    void setHairlineAtTop(bool top);
    UXView* hairline() const noexcept { return _hairline.get(); }

    static void obRegister(OBRegistry&);

private:
    void impl_initWithFrame(GFRect frame);
    void impl_layoutSubviews();
    Ref<UXView> _hairline;
    bool _top = false;
    UXBarStyle _style = UXBarStyleDefault;
    Ref<UXColor> _tint;
    bool _translucent = true;
};
