#pragma once
// A toolbar button whose touch area reaches past its bounds by its padding, so
// that small icons in the book's toolbar stay easy to hit.

#include "platform/draw/GFGeometry.h"
#include "platform/frameworks/rvreading/app/RVASingleTouchButton.h"

class OBRegistry;
class UXEvent;

class HXToolbarButton : public RVASingleTouchButton {
public:
    static Ref<HXToolbarButton> make(GFRect frame = GFRectZero);  // "initWithFrame:"

    GFEdgeInsets touchPadding() const noexcept { return _touchPadding; }
    void setTouchPadding(GFEdgeInsets padding) { _touchPadding = padding; }

    static void obRegister(OBRegistry&);

protected:
    HXToolbarButton() = default;

private:
    bool impl_pointInside(GFPoint point, UXEvent* event);

    GFEdgeInsets _touchPadding{};
};
