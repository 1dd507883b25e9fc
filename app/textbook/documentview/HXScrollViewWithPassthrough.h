#pragma once
// A plain scroll view whose own background lets touches through below a top
// band (the docking swipe's zone), so they reach the views behind it.

#include "platform/ui/UXScrollView.h"

class HXScrollViewWithPassthrough : public UXScrollView {
public:
    HXScrollViewWithPassthrough() = default;
    static Ref<HXScrollViewWithPassthrough> make(GFRect frame = GFRectZero) {
        return makeWithFrame<HXScrollViewWithPassthrough>(frame);
    }

    double heightOfTopZoneForDockingSwipe() const noexcept { return mHeightOfTopZoneForDockingSwipe; }
    void setHeightOfTopZoneForDockingSwipe(double height) { mHeightOfTopZoneForDockingSwipe = height; }

    static void obRegister(OBRegistry&);

private:
    UXView* impl_hitTest(GFPoint point, UXEvent* event);

    double mHeightOfTopZoneForDockingSwipe = 0;
};
