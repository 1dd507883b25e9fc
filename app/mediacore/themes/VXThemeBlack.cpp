/*
 * Takes its values from the gray theme and changes just the toolbar styling: the gray pass runs
 * first, then the black bar style and white items go over its result.
 */
#include "app/mediacore/themes/VXThemeBlack.h"

#include "app/mediacore/themes/VXThemeColors.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXToolbar.h"

OB_REGISTERS(VXThemeBlack);

VXThemeBlack::VXThemeBlack() {
}

void VXThemeBlack::impl_stylizeToolbar(UXToolbar* toolbar) {
    VXThemeGray::impl_stylizeToolbar(toolbar);
    if (!toolbar) return;
    toolbar->setBarStyle(UXBarStyleBlack);
    toolbar->setBarTintColor(nullptr);
    toolbar->setTintColor(UXColor::whiteColor());
}

void VXThemeBlack::obRegister(OBRegistry& r) {
    r.def<VXThemeBlack, VXThemeGray>("VXThemeBlack")
        .dispatched("stylizeToolbar:", &VXThemeBlack::impl_stylizeToolbar);
}
