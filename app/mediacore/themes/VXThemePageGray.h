#pragma once
// The gray reading page: light text on a dark gray page.
#include "app/mediacore/themes/VXThemePage.h"

class VXThemePageGray : public VXThemePage {
public:
    VXThemePageGray();
    static void obRegister(OBRegistry&);

protected:
    void impl_stylizeToolbarTransLucent(UXToolbar* toolbar);

private:
    std::string impl_stableIdentifier() const { return "epub-gray"; }
};
