/*
 * Registers the line type so the runtime knows it by name.
 */
#include "HXWPRepLine.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(HXWPRepLine);

void HXWPRepLine::obRegister(OBRegistry& r) { r.def<HXWPRepLine, OBObject>("HXWPRepLine"); }
