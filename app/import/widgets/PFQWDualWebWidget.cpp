/*
 * Registers the dual web widget reader by name, as a PFQWDualDrawable with a factory.
 */
#include "app/import/widgets/PFQWDualWebWidget.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFQWDualWebWidget);

void PFQWDualWebWidget::obRegister(OBRegistry& r) {
    r.def<PFQWDualWebWidget, PFQWDualDrawable>("PFQWDualWebWidget").factory([] { return Ref<OBObject>(make()); });
}
