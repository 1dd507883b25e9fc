/*
 * Registers the dual slide-show reader by name, as a PFQWDualDrawable the runtime can make.
 */
#include "app/import/widgets/PFQWDualShowdeckWidget.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFQWDualShowdeckWidget);

void PFQWDualShowdeckWidget::obRegister(OBRegistry& r) {
    r.def<PFQWDualShowdeckWidget, PFQWDualDrawable>("PFQWDualShowdeckWidget").factory([] { return Ref<OBObject>(make()); });
}
