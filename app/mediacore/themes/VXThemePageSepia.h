/*
 * Starts from the default page's values and adds its own stable identifier and a translucent
 * toolbar in the page colour.
 */
#pragma once
// The sepia reading page.
#include "app/mediacore/themes/VXThemePage.h"

class VXThemePageSepia : public VXThemePage {
public:
    VXThemePageSepia();
    static void obRegister(OBRegistry&);

protected:
    void impl_stylizeToolbarTransLucent(UXToolbar* toolbar);

private:
    std::string impl_stableIdentifier() const { return "epub-sepia"; }
};
