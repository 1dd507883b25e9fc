/*
 * Registers the dual reader of an interactive image's callouts by name, as a PFQWDualReader the
 * runtime can make.
 */
#include "app/import/widgets/PFQWDualVisualDictionaryWidgetCalloutType.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFQWDualVisualDictionaryWidgetCalloutType);

void PFQWDualVisualDictionaryWidgetCalloutType::obRegister(OBRegistry& r) {
    r.def<PFQWDualVisualDictionaryWidgetCalloutType, PFQWDualReader>("PFQWDualVisualDictionaryWidgetCalloutType").factory([] { return Ref<OBObject>(make()); });
}
