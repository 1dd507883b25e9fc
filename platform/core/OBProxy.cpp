/*
 * Registers the proxy class with void as its superclass, so lookups inherit nothing.
 */
#include "platform/core/OBProxy.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(OBProxy);

void OBProxy::obRegister(OBRegistry& r) { r.def<OBProxy, void>("OBProxy"); }
