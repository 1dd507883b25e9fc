#pragma once
// The spinner: twelve spokes turning once a second while it animates, under
// the "spin" animation key. Hidden while stopped unless told otherwise.
// 37 points square in the large style, 20 in the others.

#include "platform/ui/UXView.h"
#include "platform/ui/UXColor.h"


enum UXActivityIndicatorViewStyle : int64_t {
    UXActivityIndicatorViewStyleWhiteLarge = 0,
    UXActivityIndicatorViewStyleWhite = 1,
    UXActivityIndicatorViewStyleGray = 2,
};

class UXActivityIndicatorView : public UXView {
public:
    static Ref<UXActivityIndicatorView> makeWithActivityIndicatorStyle(UXActivityIndicatorViewStyle style);
    UXActivityIndicatorView() = default;

    UXActivityIndicatorViewStyle activityIndicatorViewStyle() const noexcept { return _style; }
    void setActivityIndicatorViewStyle(UXActivityIndicatorViewStyle style);
    const Ref<UXColor>& color() const noexcept { return _color; }
    void setColor(Ref<UXColor> c);
    bool hidesWhenStopped() const noexcept { return _hidesWhenStopped; }
    void setHidesWhenStopped(bool on);
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const noexcept { return _animating; }

    static void obRegister(OBRegistry&);

private:
    void impl_initWithFrame(GFRect frame);
    void impl_drawRect(GFRect rect);
    void impl_didMoveToWindow();
    GFSize impl_sizeThatFits(GFSize);
    void addSpin();

    UXActivityIndicatorViewStyle _style = UXActivityIndicatorViewStyleWhite;
    Ref<UXColor> _color;
    bool _hidesWhenStopped = true;
    bool _animating = false;
};
