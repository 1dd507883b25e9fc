#pragma once
// The popover's chrome: a rounded panel with an arrow on the side facing its
// anchor. The arrow is 13 points high and 37 at its base; its offset moves it
// along its side from the centre. Subclasses answer the class values.

#include "platform/ui/UXView.h"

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

    static void obRegister(OBRegistry&);

private:
    void impl_drawRect(GFRect rect);
    GFFloat _arrowOffset = 0;
    UXPopoverArrowDirection _direction = UXPopoverArrowDirectionUp;
};
