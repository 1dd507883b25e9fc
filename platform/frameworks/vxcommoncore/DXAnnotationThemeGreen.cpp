/*
 * Registers the green theme with the runtime by class name, as a DXAnnotationTheme subclass.
 */
#include "platform/frameworks/vxcommoncore/DXAnnotationThemeGreen.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(DXAnnotationThemeGreen);

void DXAnnotationThemeGreen::obRegister(OBRegistry& r) {
    r.def<DXAnnotationThemeGreen, DXAnnotationTheme>("DXAnnotationThemeGreen");
}
