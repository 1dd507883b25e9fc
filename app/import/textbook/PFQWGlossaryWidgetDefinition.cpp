/*
 * Registers the definition reader directly under PFXElementReader; the template base between them
 * has no registration of its own.
 */
#include "app/import/textbook/PFQWGlossaryWidgetDefinition.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(PFQWGlossaryWidgetDefinition);

void PFQWGlossaryWidgetDefinition::obRegister(OBRegistry& r) {
    r.def<PFQWGlossaryWidgetDefinition, PFXElementReader>("PFQWGlossaryWidgetDefinition").factory([] { return Ref<OBObject>(make()); });
}
