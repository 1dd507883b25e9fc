/*
 * Answers which property numbers a table style takes by asking the shared property registry for
 * the table kind, so no second list is kept here. The same answer is offered to the runtime as an
 * array of boxed integers.
 */
#include "platform/frameworks/rvreading/styles/RVTTableStyle.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(RVTTableStyle);

std::vector<int32_t> RVTTableStyle::properties() {
    return RVSPropertyRegistry::sharedRegistry()->propertiesOfKind(RVSStyleKindTable);
}

namespace {
OBArray propertiesArray(OBObject*, OBSel) {
    OBArray out;
    for (int32_t property : RVTTableStyle::properties()) out.push_back(OBValue(int64_t(property)));
    return out;
}
}  // namespace

void RVTTableStyle::obRegister(OBRegistry& r) {
    r.def<RVTTableStyle, RVSStyle>("RVTTableStyle").classFunction("properties", &propertiesArray);
}
