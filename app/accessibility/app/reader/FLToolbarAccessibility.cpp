// The media core's toolbar: installed so that the install list finds its
// target; it changes nothing of its own.
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS_FN(obRegisterFLToolbarAccessibility);

void obRegisterFLToolbarAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("FLToolbarAccessibility", "VXToolbar");
    (void)d.categoryClass();
}
