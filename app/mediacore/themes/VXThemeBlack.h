#pragma once
// The black chrome theme: the gray theme with a black, opaque toolbar of white items.
#include "app/mediacore/themes/VXThemeGray.h"

class VXThemeBlack : public VXThemeGray {
public:
    VXThemeBlack();
    static void obRegister(OBRegistry&);

protected:
    void impl_stylizeToolbar(UXToolbar* toolbar);
};
