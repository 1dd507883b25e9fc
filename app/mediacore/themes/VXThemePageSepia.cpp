/*
 * Lays brown text on a cream page over the default page's values. The highlight and header colours
 * are derived from the page and text colours, so those two are set first. The translucent toolbar
 * is styled in the page colour.
 */
#include "app/mediacore/themes/VXThemePageSepia.h"

#include "app/mediacore/themes/VXThemeColors.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXToolbar.h"

OB_REGISTERS(VXThemePageSepia);

VXThemePageSepia::VXThemePageSepia() {
    setPopoverTemplateName("Sepia");
    setTextHighlightType(1);
    setAnnotationPageTheme(1);
    setOverlayContentBackgroundColor(true);
    setTintColor(rgb(184, 127, 35));
    setContentBackgroundColor(rgb(248, 241, 227));
    setContentTextColor(rgb(79, 50, 28));
    setPageCurlBackPageColor(rgb(174, 167, 139));
    setButtonTitleColor(UXColor::blackColor());
    setButtonTitleColorDisabled(grey(0, 0.5));
    // Repeats the default page's value, so a new switch tint there does not reach this page.
    setSwitchOnTintColor(rgb(109, 66, 30));
    // Keeps the page's hue and saturation and lowers its brightness from 248/255, about 0.973, to
    // 0.92 of that, about 0.895.
    setCellHighlightBackColor(contentBackgroundColorDarkened());
    setHeaderTextColor(contentTextColor());
    // A darker brown of its own at half alpha, not the text colour made transparent.
    setHeaderTextColorDimmed(rgb(63, 42, 24, 0.5));
    setLinkColor(rgb(65, 110, 210, 0.95));
    setGaijiImageFilter("invert(25%)");
    setSpeakScreenHighlightColor(grey(0, 0.15));
    setSpeakScreenUnderlineColor(UXColor::blackColor());
}

void VXThemePageSepia::impl_stylizeToolbarTransLucent(UXToolbar* toolbar) { stylizeToolbarTransLucentInPageColor(toolbar); }

void VXThemePageSepia::obRegister(OBRegistry& r) {
    r.def<VXThemePageSepia, VXThemePage>("VXThemePageSepia")
        .dispatched("stableIdentifier", &VXThemePageSepia::impl_stableIdentifier)
        .dispatched("stylizeToolbarTransLucent:", &VXThemePageSepia::impl_stylizeToolbarTransLucent);
}
