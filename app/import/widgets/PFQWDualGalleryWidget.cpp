/*
 * Registers the dual gallery reader by name, as a PFQWDualDrawable the runtime can make.
 */
#include "app/import/widgets/PFQWDualGalleryWidget.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFQWDualGalleryWidget);

void PFQWDualGalleryWidget::obRegister(OBRegistry& r) {
    r.def<PFQWDualGalleryWidget, PFQWDualDrawable>("PFQWDualGalleryWidget").factory([] { return Ref<OBObject>(make()); });
}
