/*
 * Registers the dual reader of interactive images by name, as a PFQWDualDrawable the runtime can
 * make.
 */
#include "app/import/widgets/PFQWDualVisualDictionaryWidget.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFQWDualVisualDictionaryWidget);

void PFQWDualVisualDictionaryWidget::obRegister(OBRegistry& r) {
    r.def<PFQWDualVisualDictionaryWidget, PFQWDualDrawable>("PFQWDualVisualDictionaryWidget").factory([] { return Ref<OBObject>(make()); });
}
