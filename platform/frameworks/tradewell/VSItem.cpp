#include "platform/frameworks/tradewell/VSItem.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSItemImageCollection.h"

OB_REGISTERS(VSItem);

void VSItem::obRegister(OBRegistry& r) { r.def<VSItem, OBObject>("VSItem"); }
