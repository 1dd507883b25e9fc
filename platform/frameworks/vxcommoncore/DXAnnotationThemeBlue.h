#pragma once
// The blue highlight's theme; made by DXAnnotationTheme's factories.

#include "platform/frameworks/vxcommoncore/DXAnnotationTheme.h"

class DXAnnotationThemeBlue : public DXAnnotationTheme {
public:
    DXAnnotationThemeBlue() = default;
    static void obRegister(OBRegistry&);
};
