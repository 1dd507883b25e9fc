#pragma once
// The now-playing screen's transport area. A touch anywhere over its slider's
// bounds goes to the slider, even where another view lies on top of it (the
// heads-up and marker tracks, the time labels); elsewhere hits go as usual.

#include "platform/ui/UXView.h"

class DXTransportContainer : public UXView {
public:
    static Ref<DXTransportContainer> make(GFRect frame = GFRectZero) { return makeWithFrame<DXTransportContainer>(frame); }
    DXTransportContainer() = default;

    static void obRegister(OBRegistry&);

private:
    UXView* impl_hitTest(GFPoint point, UXEvent* event);
};
