/*
 * Fills in black text on a white page, with header, button, link and highlight colours to match.
 * The white, sepia and gray pages derive from this class, so a value set here stays in force there
 * until their own constructors, which run later, replace it.
 */
#include "app/mediacore/themes/VXThemePage.h"

#include "app/mediacore/themes/VXThemeColors.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXColor.h"

OB_REGISTERS(VXThemePage);

VXThemePage::VXThemePage() {
    setPopoverTemplateName("Default");
    setContentTextColor(UXColor::blackColor());
    setHeaderTextColor(UXColor::blackColor());
    setContentBackgroundColor(UXColor::whiteColor());
    setButtonTitleColor(UXColor::blackColor());
    setButtonTitleColorDisabled(grey(0, 0.5));
    setHeaderTextColorDimmed(grey(0, 0.5));
    setPageCurlBackPageColor(grey(0.7));
    setCellHighlightBackColor(grey(0.92));
    setSwitchOnTintColor(rgb(109, 66, 30));
    setLinkColor(rgb(65, 110, 255, 0.95));
    setImageMultiplyPreviewMode(true);
}

void VXThemePage::obRegister(OBRegistry& r) {
    r.def<VXThemePage, VXTheme>("VXThemePage")
        .dispatched("stableIdentifier", &VXThemePage::impl_stableIdentifier);
}
