// The sleep-timer list: the escape gesture closes it.
#include "app/accessibility/app/audiobook/DXAXAudiobookSupport.h"

#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "platform/core/OBRuntime.h"

namespace {

// The answer of dxaxDismissForEscape is handed back as it comes, so the gesture counts as handled
// just when that call says so. The screen's own handler is not called from here.
bool performEscape(OBObject* self, OBSel) { return dxaxDismissForEscape(self); }

}  // namespace

OB_REGISTERS_FN(obRegisterDXAudiobookSleepViewControllerAccessibility);

void obRegisterDXAudiobookSleepViewControllerAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("DXAudiobookSleepViewControllerAccessibility", "DXAudiobookSleepViewController");
    d.method("accessibilityPerformEscape", &performEscape);
}
