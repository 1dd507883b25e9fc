// The platform table view: installed so that the install list finds its
// target; it changes nothing of its own.
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS_FN(obRegisterFLUXTableViewAccessibility);

void obRegisterFLUXTableViewAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("FLUXTableViewAccessibility", "UXTableView");
    (void)d.categoryClass();
}
