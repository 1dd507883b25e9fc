/*
 * Base of the white, sepia and gray pages; the night page derives from the gray theme instead.
 */
#pragma once
// The default reading page.
#include "app/mediacore/themes/VXTheme.h"

class VXThemePage : public VXTheme {
public:
    VXThemePage();
    static void obRegister(OBRegistry&);

private:
    std::string impl_stableIdentifier() const { return "epub-default"; }
};
