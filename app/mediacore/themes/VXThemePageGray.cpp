/*
 * Replaces most of the default page's colours with light text on dark gray and asks for content to
 * be inverted. Some colours are read back from ones set earlier in the constructor, so the order
 * of the calls matters. The translucent toolbar is styled in the page colour.
 */
#include "app/mediacore/themes/VXThemePageGray.h"

#include "app/mediacore/themes/VXThemeColors.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXColor+UXSystemColors.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXToolbar.h"

OB_REGISTERS(VXThemePageGray);

VXThemePageGray::VXThemePageGray() {
    setPopoverTemplateName("Gray");
    setTextHighlightType(2);
    setAnnotationBlendMode(3);
    setAnnotationPageTheme(2);
    setTintColor(externalSystemMidGrayColor());
    setShouldInvertContent(true);
    setContentBackgroundColor(rgb(90, 90, 92));
    setContentTextColor(rgb(201, 202, 202));
    setPageCurlBackPageColor(grey(170 / 255.0, 0.5));
    setTableViewSeparatorColor(grey(115 / 255.0));
    // Worked out from the page colour set above: hue and saturation stay, and the brightness of
    // 92/255, about 0.361, is multiplied by 0.92 to give about 0.332.
    setCellHighlightBackColor(contentBackgroundColorDarkened());
    setHeaderTextColor(contentTextColor());
    setHeaderTextColorDimmed(grey(1, 0.5));
    setPopoverControlColor(externalSystemExtraDarkGrayColor());
    setButtonTitleColor(externalSystemExtraDarkGrayColor());
    setButtonTitleColorDisabled(externalSystemMidGrayColor());
    // Must follow setButtonTitleColor, or the search popover would take the default page's black.
    setSearchPopoverTextColor(buttonTitleColor());
    setSearchPopoverTintColor(buttonTitleColor());
    setLinkColor(rgb(84, 190, 255, 0.95));
    setStatusBarStyle(1);
    // The default page's constructor has already turned this on, so it has to be turned off here
    // and not just left out.
    setImageMultiplyPreviewMode(false);
    setGaijiImageFilter("invert(90%)");
    setSpeakScreenHighlightColor(grey(1, 0.15));
    setSpeakScreenUnderlineColor(rgb(201, 202, 202));
}

void VXThemePageGray::impl_stylizeToolbarTransLucent(UXToolbar* toolbar) { stylizeToolbarTransLucentInPageColor(toolbar); }

void VXThemePageGray::obRegister(OBRegistry& r) {
    r.def<VXThemePageGray, VXThemePage>("VXThemePageGray")
        .dispatched("stableIdentifier", &VXThemePageGray::impl_stableIdentifier)
        .dispatched("stylizeToolbarTransLucent:", &VXThemePageGray::impl_stylizeToolbarTransLucent);
}
