/*
 * Inherits the default page's values and replaces most of them in its constructor.
 */
#pragma once
// The white reading page.
#include "app/mediacore/themes/VXThemePage.h"

class VXThemePageWhite : public VXThemePage {
public:
    VXThemePageWhite();
    static void obRegister(OBRegistry&);

private:
    std::string impl_stableIdentifier() const { return "epub-white"; }
};
