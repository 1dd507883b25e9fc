/*
 * Registers the shape style with the runtime under its parent, RVSStyle.
 */
#include "platform/frameworks/rvreading/styles/RVDShapeStyle.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(RVDShapeStyle);

void RVDShapeStyle::obRegister(OBRegistry& r) { r.def<RVDShapeStyle, RVSStyle>("RVDShapeStyle"); }
