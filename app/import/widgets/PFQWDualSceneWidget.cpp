/*
 * Registers the dual scene reader by name, as a PFQWDualDrawable the runtime can make.
 */
#include "app/import/widgets/PFQWDualSceneWidget.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFQWDualSceneWidget);

void PFQWDualSceneWidget::obRegister(OBRegistry& r) {
    r.def<PFQWDualSceneWidget, PFQWDualDrawable>("PFQWDualSceneWidget").factory([] { return Ref<OBObject>(make()); });
}
