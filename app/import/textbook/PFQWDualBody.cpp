#include "app/import/textbook/PFQWDualBody.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFQWDualBody);

void PFQWDualBody::obRegister(OBRegistry& r) {
    r.def<PFQWDualBody, PFQWDualReader>("PFQWDualBody").factory([] { return Ref<OBObject>(make()); });
}
