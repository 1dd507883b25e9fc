/*
 * Registers the media dual reader by name, with a factory that makes instances.
 */
#include "app/import/textbook/PFQWDualMedia.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFQWDualMedia);

void PFQWDualMedia::obRegister(OBRegistry& r) {
    r.def<PFQWDualMedia, PFQWDualDrawable>("PFQWDualMedia").factory([] { return Ref<OBObject>(make()); });
}
