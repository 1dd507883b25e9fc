#pragma once
// The underline (style 6)'s theme; made by DXAnnotationTheme's factories.

#include "platform/frameworks/vxcommoncore/DXAnnotationTheme.h"

class DXAnnotationThemeUnderline : public DXAnnotationTheme {
public:
    DXAnnotationThemeUnderline() = default;
    static void obRegister(OBRegistry&);
};
