/*
 * Registers the value class without a factory; instances come from its make function.
 */
#include "app/import/textbook/PFQWGutterDescription.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFQWGutterDescription);

void PFQWGutterDescription::obRegister(OBRegistry& r) {
    r.def<PFQWGutterDescription, OBObject>("PFQWGutterDescription").factory(nullptr);
}
