/*
 * Registers the dual reader of review parts by name, as a PFQWDualReader with a factory.
 */
#include "app/import/widgets/PFQWDualReviewWidgetType.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFQWDualReviewWidgetType);

void PFQWDualReviewWidgetType::obRegister(OBRegistry& r) {
    r.def<PFQWDualReviewWidgetType, PFQWDualReader>("PFQWDualReviewWidgetType").factory([] { return Ref<OBObject>(make()); });
}
