/*
 * Registers the purple theme with the runtime by class name, as a DXAnnotationTheme subclass.
 */
#include "platform/frameworks/vxcommoncore/DXAnnotationThemePurple.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(DXAnnotationThemePurple);

void DXAnnotationThemePurple::obRegister(OBRegistry& r) {
    r.def<DXAnnotationThemePurple, DXAnnotationTheme>("DXAnnotationThemePurple");
}
