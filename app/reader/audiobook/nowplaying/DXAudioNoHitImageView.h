#pragma once
// An image view that takes no touches: hit testing always answers nothing, so
// touches go to the views beneath it.

#include "platform/ui/UXImageView.h"

class DXAudioNoHitImageView : public UXImageView {
public:
    static Ref<DXAudioNoHitImageView> make(GFRect frame = GFRectZero) { return makeWithFrame<DXAudioNoHitImageView>(frame); }
    DXAudioNoHitImageView() = default;

    static void obRegister(OBRegistry&);

private:
    UXView* impl_hitTest(GFPoint point, UXEvent* event);
};
