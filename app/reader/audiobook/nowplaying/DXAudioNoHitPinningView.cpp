/*
 * The override answers null without calling the base hit test, so the pinned content inside is
 * passed over as well.
 */
#include "DXAudioNoHitPinningView.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXEvent.h"

OB_REGISTERS(DXAudioNoHitPinningView);

UXView* DXAudioNoHitPinningView::impl_hitTest(GFPoint, UXEvent*) { return nullptr; }

void DXAudioNoHitPinningView::obRegister(OBRegistry& r) {
    r.def<DXAudioNoHitPinningView, UXPinningView>("DXAudioNoHitPinningView")
        .dispatched("hitTest:withEvent:", &DXAudioNoHitPinningView::impl_hitTest);
}
