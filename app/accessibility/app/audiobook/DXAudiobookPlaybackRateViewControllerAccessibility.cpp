// The playback-rate list: the escape gesture closes it.
#include "app/accessibility/app/audiobook/DXAXAudiobookSupport.h"

#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "platform/core/OBRuntime.h"

namespace {

// Dismisses the list through the shared helper, which answers yes in any case. The category makes
// no super call, so unlike its neighbours it keeps no class handle.
bool performEscape(OBObject* self, OBSel) { return dxaxDismissForEscape(self); }

}  // namespace

OB_REGISTERS_FN(obRegisterDXAudiobookPlaybackRateViewControllerAccessibility);

void obRegisterDXAudiobookPlaybackRateViewControllerAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("DXAudiobookPlaybackRateViewControllerAccessibility", "DXAudiobookPlaybackRateViewController");
    d.method("accessibilityPerformEscape", &performEscape);
}
