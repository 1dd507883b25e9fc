#pragma once
// The pink highlight's theme; made by DXAnnotationTheme's factories.

#include "platform/frameworks/vxcommoncore/DXAnnotationTheme.h"

class DXAnnotationThemePink : public DXAnnotationTheme {
public:
    DXAnnotationThemePink() = default;
    static void obRegister(OBRegistry&);
};
