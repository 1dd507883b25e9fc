/*
 * Registers the dual reader of gallery parts by name, as a PFQWDualReader with a factory.
 */
#include "app/import/widgets/PFQWDualGalleryWidgetType.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFQWDualGalleryWidgetType);

void PFQWDualGalleryWidgetType::obRegister(OBRegistry& r) {
    r.def<PFQWDualGalleryWidgetType, PFQWDualReader>("PFQWDualGalleryWidgetType").factory([] { return Ref<OBObject>(make()); });
}
