#pragma once
// The green highlight's theme; made by DXAnnotationTheme's factories.

#include "platform/frameworks/vxcommoncore/DXAnnotationTheme.h"

class DXAnnotationThemeGreen : public DXAnnotationTheme {
public:
    DXAnnotationThemeGreen() = default;
    static void obRegister(OBRegistry&);
};
