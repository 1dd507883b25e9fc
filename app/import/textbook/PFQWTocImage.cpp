/*
 * Registers the SVG image reader by name, with a factory that calls make().
 */
#include "app/import/textbook/PFQWTocImage.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(PFQWTocImage);

void PFQWTocImage::obRegister(OBRegistry& r) {
    r.def<PFQWTocImage, PFXImage>("PFQWTocImage").factory([] { return Ref<OBObject>(make()); });
}
