/*
 * Registers the dual reader of an interactive image's views by name, as a PFQWDualReader the
 * runtime can make.
 */
#include "app/import/widgets/PFQWDualVisualDictionaryWidgetViewType.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFQWDualVisualDictionaryWidgetViewType);

void PFQWDualVisualDictionaryWidgetViewType::obRegister(OBRegistry& r) {
    r.def<PFQWDualVisualDictionaryWidgetViewType, PFQWDualReader>("PFQWDualVisualDictionaryWidgetViewType").factory([] { return Ref<OBObject>(make()); });
}
