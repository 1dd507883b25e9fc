/*
 * Registers the text box style under RVDShapeStyle, adding presetKind as its one exposed member.
 */
#include "platform/frameworks/rvreading/styles/RVWPShapeStyle.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(RVWPShapeStyle);

void RVWPShapeStyle::obRegister(OBRegistry& r) {
    r.def<RVWPShapeStyle, RVDShapeStyle>("RVWPShapeStyle").exposed("presetKind", &RVWPShapeStyle::presetKind);
}
