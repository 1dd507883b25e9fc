/*
 * Registers the cell with the runtime under its name, with a factory and getters for value type,
 * format and number.
 */
#include "RVTCell.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(RVTCell);

void RVTCell::obRegister(OBRegistry& r) {
    r.def<RVTCell, OBObject>("RVTCell")
        .factory([] { return Ref<OBObject>(adopt(new RVTCell())); })
        .exposed("valueType", &RVTCell::valueTypeValue)
        .exposed("formatType", &RVTCell::formatTypeValue)
        .exposed("numberValue", &RVTCell::numberValue);
}
