/*
 * Registers the related-terms reader with a factory, so code holding only the class name can
 * create one.
 */
#include "app/import/textbook/PFQWGlossaryWidgetRelated.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(PFQWGlossaryWidgetRelated);

void PFQWGlossaryWidgetRelated::obRegister(OBRegistry& r) {
    r.def<PFQWGlossaryWidgetRelated, PFXElementReader>("PFQWGlossaryWidgetRelated").factory([] { return Ref<OBObject>(make()); });
}
