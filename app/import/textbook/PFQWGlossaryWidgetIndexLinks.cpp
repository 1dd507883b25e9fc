/*
 * Lets the index-links reader be created by name; its reading behaviour comes entirely from the
 * storage reader template.
 */
#include "app/import/textbook/PFQWGlossaryWidgetIndexLinks.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(PFQWGlossaryWidgetIndexLinks);

void PFQWGlossaryWidgetIndexLinks::obRegister(OBRegistry& r) {
    r.def<PFQWGlossaryWidgetIndexLinks, PFXElementReader>("PFQWGlossaryWidgetIndexLinks").factory([] { return Ref<OBObject>(make()); });
}
