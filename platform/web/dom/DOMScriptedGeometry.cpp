/*
 * Creates the geometry through its private constructor and registers its class with no exposed
 * methods.
 */
#include "platform/web/dom/DOMScriptedGeometry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(DOMScriptedGeometry);

Ref<DOMScriptedGeometry> DOMScriptedGeometry::make() { return adopt(new DOMScriptedGeometry); }

void DOMScriptedGeometry::obRegister(OBRegistry& r) { r.def<DOMScriptedGeometry, OBObject>("DOMScriptedGeometry"); }
