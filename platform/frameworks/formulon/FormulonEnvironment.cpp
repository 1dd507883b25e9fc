/*
 * Makes typesetting environments in two ways, from a book's bytes after a length check or as one
 * shared default, and registers both factories so they can be called by name.
 */
#include "FormulonEnvironment.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(FormulonEnvironment);

Ref<FormulonEnvironment> FormulonEnvironment::environmentFromData(const OBData& data) {
    // Both limits are inclusive: lengths 1 to 1048576 pass, while 0 and 1048577 give null.
    if (data.length() == 0 || data.length() > kMaximumDataLength) return nullptr;
    return adopt(new FormulonEnvironment(data, false));
}

Ref<FormulonEnvironment> FormulonEnvironment::defaultEnvironment() {
    // Made once and kept for the process: workers may still ask for it at exit.
    static auto* shared = new Ref<FormulonEnvironment>(adopt(new FormulonEnvironment(OBData(), true)));
    return *shared;
}

void FormulonEnvironment::obRegister(OBRegistry& r) {
    r.def<FormulonEnvironment, OBObject>("FormulonEnvironment")
        .classMethod("environmentFromData:", &FormulonEnvironment::environmentFromData)
        .classMethod("defaultEnvironment", &FormulonEnvironment::defaultEnvironment)
        .exposed("isDefault", &FormulonEnvironment::isDefault);
}
