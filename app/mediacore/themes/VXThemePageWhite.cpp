/*
 * Softens the default page to near-black text on an off-white page. Header and button colours are
 * read back from the text colours, so those must be set first. The image multiply preview is not
 * touched here and stays on from the default page.
 */
#include "app/mediacore/themes/VXThemePageWhite.h"

#include "app/mediacore/themes/VXThemeColors.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXColor.h"

OB_REGISTERS(VXThemePageWhite);

VXThemePageWhite::VXThemePageWhite() {
    setPopoverTemplateName("White");
    setContentTextColor(grey(27 / 255.0));
    setHeaderTextColor(contentTextColor());
    setHeaderTextColorDimmed(grey(0, 0.5));
    setContentBackgroundColor(grey(251 / 255.0));
    setPageCurlBackPageColor(grey(0.7));
    setCellHighlightBackColor(grey(0.92));
    setButtonTitleColor(contentTextColor());
    // Shares the half-transparent black of the dimmed header, set above.
    setButtonTitleColorDisabled(headerTextColorDimmed());
    setSwitchOnTintColor(rgb(109, 66, 30));
    setLinkColor(rgb(65, 110, 255, 0.95));
    setOverlayContentBackgroundColor(true);
    setSpeakScreenHighlightColor(grey(0, 0.15));
    setSpeakScreenUnderlineColor(UXColor::blackColor());
}

void VXThemePageWhite::obRegister(OBRegistry& r) {
    r.def<VXThemePageWhite, VXThemePage>("VXThemePageWhite")
        .dispatched("stableIdentifier", &VXThemePageWhite::impl_stableIdentifier);
}
