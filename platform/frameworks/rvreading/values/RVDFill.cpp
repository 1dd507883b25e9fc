/*
 * Registers the abstract base of the fills; fillType and referenceColor are virtual, so calls
 * reach the concrete fill.
 */
#include "RVDFill.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvutility/RVUColor.h"

OB_REGISTERS(RVDFill);

void RVDFill::obRegister(OBRegistry& r) {
    r.def<RVDFill, OBObject>("RVDFill")
        .exposed("fillType", &RVDFill::fillType)
        .exposed("referenceColor", &RVDFill::referenceColor)
        .exposed("copyWithZone:", &RVDFill::copyWithZone);
}
