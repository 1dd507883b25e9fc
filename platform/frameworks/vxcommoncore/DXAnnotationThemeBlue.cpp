/*
 * Registers the blue theme with the runtime by class name, as a DXAnnotationTheme subclass.
 */
#include "platform/frameworks/vxcommoncore/DXAnnotationThemeBlue.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(DXAnnotationThemeBlue);

void DXAnnotationThemeBlue::obRegister(OBRegistry& r) {
    r.def<DXAnnotationThemeBlue, DXAnnotationTheme>("DXAnnotationThemeBlue");
}
