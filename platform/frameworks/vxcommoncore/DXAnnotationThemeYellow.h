#pragma once
// The yellow highlight's theme; made by DXAnnotationTheme's factories.

#include "platform/frameworks/vxcommoncore/DXAnnotationTheme.h"

class DXAnnotationThemeYellow : public DXAnnotationTheme {
public:
    DXAnnotationThemeYellow() = default;
    static void obRegister(OBRegistry&);
};
