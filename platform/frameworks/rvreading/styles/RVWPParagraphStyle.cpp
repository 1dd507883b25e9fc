/*
 * Registers the paragraph style class under RVSStyle, with no exposed members of its own.
 */
#include "platform/frameworks/rvreading/styles/RVWPParagraphStyle.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(RVWPParagraphStyle);

void RVWPParagraphStyle::obRegister(OBRegistry& r) { r.def<RVWPParagraphStyle, RVSStyle>("RVWPParagraphStyle"); }
