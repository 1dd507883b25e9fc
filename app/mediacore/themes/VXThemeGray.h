/*
 * Serves as a theme itself and as the base of the black, night page and classic textbook themes.
 */
#pragma once
// The gray chrome theme.
#include "app/mediacore/themes/VXTheme.h"

class VXThemeGray : public VXTheme {
public:
    VXThemeGray();
    static void obRegister(OBRegistry&);

protected:
    void impl_stylizeToolbar(UXToolbar* toolbar);
};
