#pragma once
// The popover's chrome: a rounded panel with an arrow on the side facing its
// anchor, filled with the popover's colour (a light grey unless set), around it
// nothing. The arrow is 13 points high and 37 at its base; its offset moves it
// along its side from the centre, kept clear of the panel's rounded corners.
// Subclasses answer the class values.

#include "platform/ui/UXView.h"

#include <vector>

enum UXPopoverArrowDirection : uint64_t {
    UXPopoverArrowDirectionUp = 1,
    UXPopoverArrowDirectionDown = 2,
    UXPopoverArrowDirectionLeft = 4,
    UXPopoverArrowDirectionRight = 8,
    UXPopoverArrowDirectionAny = 15,
    UXPopoverArrowDirectionUnknown = ~uint64_t(0),
};

class UXPopoverBackgroundView : public UXView {
public:
    static constexpr GFFloat cornerRadius = 13;

    static Ref<UXPopoverBackgroundView> make(GFRect frame = GFRectZero) { return makeWithFrame<UXPopoverBackgroundView>(frame); }
    UXPopoverBackgroundView() = default;

    GFFloat arrowOffset() const noexcept { return _arrowOffset; }
    void setArrowOffset(GFFloat offset);
    UXPopoverArrowDirection arrowDirection() const noexcept { return _direction; }
    void setArrowDirection(UXPopoverArrowDirection direction);
    static GFFloat arrowHeight() { return 13; }
    static GFFloat arrowBase() { return 37; }
    static GFEdgeInsets contentViewInsets() { return {0, 0, 0, 0}; }
    static bool wantsDefaultContentAppearance() { return true; }
    // The panel without the arrow, in the view's bounds.
    GFRect panelRect() const;
    // The panel's and the arrow's colour; none: the light grey.
    const Ref<UXColor>& fillColor() const noexcept { return _fill; }
    void setFillColor(Ref<UXColor> color);
    // The arrow's outline: base, tip, base, in the view's bounds (empty without a direction).
    std::vector<GFPoint> arrowPoints() const;

    static void obRegister(OBRegistry&);

private:
    void impl_drawRect(GFRect rect);
    void impl_initWithFrame(GFRect frame);
    GFFloat _arrowOffset = 0;
    Ref<UXColor> _fill;
    UXPopoverArrowDirection _direction = UXPopoverArrowDirectionUp;
};
