#pragma once
// A pinning view that takes no touches: it lies over the whole screen keeping
// its content over a source view, while every touch goes to the views beneath.

#include "platform/ui/UXPinningView.h"

class DXAudioNoHitPinningView : public UXPinningView {
public:
    static Ref<DXAudioNoHitPinningView> make(GFRect frame = GFRectZero) { return makeWithFrame<DXAudioNoHitPinningView>(frame); }
    DXAudioNoHitPinningView() = default;

    static void obRegister(OBRegistry&);

private:
    UXView* impl_hitTest(GFPoint point, UXEvent* event);
};
