/*
 * Registers the underline theme with the runtime by its class name, as a DXAnnotationTheme
 * subclass.
 */
#include "platform/frameworks/vxcommoncore/DXAnnotationThemeUnderline.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(DXAnnotationThemeUnderline);

void DXAnnotationThemeUnderline::obRegister(OBRegistry& r) {
    r.def<DXAnnotationThemeUnderline, DXAnnotationTheme>("DXAnnotationThemeUnderline");
}
