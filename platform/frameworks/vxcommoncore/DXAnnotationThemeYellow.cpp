/*
 * Registers the yellow theme with the runtime by class name, as a DXAnnotationTheme subclass.
 */
#include "platform/frameworks/vxcommoncore/DXAnnotationThemeYellow.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(DXAnnotationThemeYellow);

void DXAnnotationThemeYellow::obRegister(OBRegistry& r) {
    r.def<DXAnnotationThemeYellow, DXAnnotationTheme>("DXAnnotationThemeYellow");
}
