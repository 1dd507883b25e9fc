#pragma once
// The purple highlight's theme; made by DXAnnotationTheme's factories.

#include "platform/frameworks/vxcommoncore/DXAnnotationTheme.h"

class DXAnnotationThemePurple : public DXAnnotationTheme {
public:
    DXAnnotationThemePurple() = default;
    static void obRegister(OBRegistry&);
};
