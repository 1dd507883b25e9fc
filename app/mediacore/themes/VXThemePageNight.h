#pragma once
// The night reading page: on the gray theme, light gray text on near black.
#include "app/mediacore/themes/VXThemeGray.h"

class VXThemePageNight : public VXThemeGray {
public:
    VXThemePageNight();
    static void obRegister(OBRegistry&);

protected:
    void impl_stylizeToolbar(UXToolbar* toolbar);
    void impl_stylizeToolbarTransLucent(UXToolbar* toolbar);

private:
    std::string impl_stableIdentifier() const { return "epub-night"; }
    bool impl_isNight() const { return true; }
};
