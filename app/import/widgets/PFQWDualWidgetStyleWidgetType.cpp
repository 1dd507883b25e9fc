/*
 * Registers the dual reader of a widget's style part by name, as a PFQWDualReader with a factory.
 */
#include "app/import/widgets/PFQWDualWidgetStyleWidgetType.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFQWDualWidgetStyleWidgetType);

void PFQWDualWidgetStyleWidgetType::obRegister(OBRegistry& r) {
    r.def<PFQWDualWidgetStyleWidgetType, PFQWDualReader>("PFQWDualWidgetStyleWidgetType").factory([] { return Ref<OBObject>(make()); });
}
