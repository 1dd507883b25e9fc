/*
 * Registers the dual review reader by name, as a PFQWDualDrawable the runtime can make.
 */
#include "app/import/widgets/PFQWDualReviewWidget.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFQWDualReviewWidget);

void PFQWDualReviewWidget::obRegister(OBRegistry& r) {
    r.def<PFQWDualReviewWidget, PFQWDualDrawable>("PFQWDualReviewWidget").factory([] { return Ref<OBObject>(make()); });
}
