#pragma once
// A button whose touchable region can reach past its frame (negative insets
// grow it), for small controls on a widget.

#include "platform/ui/UXButton.h"

class OBRegistry;
class UXEvent;

class RVWButton : public UXButton {
public:
    static Ref<RVWButton> make(GFRect frame = GFRectZero) { return makeWithFrame<RVWButton>(frame); }

    GFEdgeInsets hitRegionEdgeInsets() const noexcept { return mHitRegionEdgeInsets; }
    void setHitRegionEdgeInsets(GFEdgeInsets insets) { mHitRegionEdgeInsets = insets; }
    // Write-only: the same inset on all four edges. Reading it is reported and answers 0.
    double hitRegionInset() const;
    void setHitRegionInset(double inset) { mHitRegionEdgeInsets = {inset, inset, inset, inset}; }

    static void obRegister(OBRegistry&);

protected:
    friend class UXView;
    RVWButton() = default;
    UXView* impl_hitTest(GFPoint point, UXEvent* event);
    void impl_setHighlighted(bool on);

private:
    GFEdgeInsets mHitRegionEdgeInsets{};
};
