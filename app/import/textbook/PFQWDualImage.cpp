/*
 * Registers the image's dual reader by name, with a factory that makes instances.
 */
#include "app/import/textbook/PFQWDualImage.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFQWDualImage);

void PFQWDualImage::obRegister(OBRegistry& r) {
    r.def<PFQWDualImage, PFQWDualDrawable>("PFQWDualImage").factory([] { return Ref<OBObject>(make()); });
}
