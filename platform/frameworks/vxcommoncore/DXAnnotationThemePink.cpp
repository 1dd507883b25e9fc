/*
 * Registers the pink theme with the runtime by class name, as a DXAnnotationTheme subclass.
 */
#include "platform/frameworks/vxcommoncore/DXAnnotationThemePink.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(DXAnnotationThemePink);

void DXAnnotationThemePink::obRegister(OBRegistry& r) {
    r.def<DXAnnotationThemePink, DXAnnotationTheme>("DXAnnotationThemePink");
}
