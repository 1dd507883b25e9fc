/*
 * Registers the text box's dual reader by name, with a factory that makes its instances.
 */
#include "app/import/textbook/PFQWDualShapeWithText.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFQWDualShapeWithText);

void PFQWDualShapeWithText::obRegister(OBRegistry& r) {
    r.def<PFQWDualShapeWithText, PFQWDualDrawable>("PFQWDualShapeWithText").factory([] { return Ref<OBObject>(make()); });
}
