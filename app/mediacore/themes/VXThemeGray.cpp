/*
 * Sets a few values that the themes built on this one start from, and clears the bar tint after
 * the base styling, so a derived theme that wants a bar colour must set it after calling this
 * method.
 */
#include "app/mediacore/themes/VXThemeGray.h"

#include "app/mediacore/themes/VXThemeColors.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXToolbar.h"

OB_REGISTERS(VXThemeGray);

VXThemeGray::VXThemeGray() {
    setPopoverTemplateName("Gray");
    setSwitchOnTintColor(grey(71 / 255.0));
    setTableViewCellSelectedColor(grey(232 / 255.0));
    setTextHighlightType(2);
}

void VXThemeGray::impl_stylizeToolbar(UXToolbar* toolbar) {
    VXTheme::impl_stylizeToolbar(toolbar);
    if (toolbar) toolbar->setBarTintColor(nullptr);
}

void VXThemeGray::obRegister(OBRegistry& r) {
    r.def<VXThemeGray, VXTheme>("VXThemeGray")
        .dispatched("stylizeToolbar:", &VXThemeGray::impl_stylizeToolbar);
}
