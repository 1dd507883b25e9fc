/*
 * The override answers null without calling the base hit test, so the image view's own subviews
 * are passed over too.
 */
#include "DXAudioNoHitImageView.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXEvent.h"

OB_REGISTERS(DXAudioNoHitImageView);

UXView* DXAudioNoHitImageView::impl_hitTest(GFPoint, UXEvent*) { return nullptr; }

void DXAudioNoHitImageView::obRegister(OBRegistry& r) {
    r.def<DXAudioNoHitImageView, UXImageView>("DXAudioNoHitImageView")
        .dispatched("hitTest:withEvent:", &DXAudioNoHitImageView::impl_hitTest);
}
