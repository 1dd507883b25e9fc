/*
 * Builds the night page on the gray theme and not on the default page, so a value it leaves alone,
 * such as the switch tint, comes from the gray theme. Several colours are read back from ones set
 * earlier in the constructor, which makes the order of the calls part of the result. Both toolbar
 * stylings end with the page's own colour on the bar.
 */
#include "app/mediacore/themes/VXThemePageNight.h"

#include "app/mediacore/themes/VXThemeColors.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXToolbar.h"

OB_REGISTERS(VXThemePageNight);

VXThemePageNight::VXThemePageNight() {
    setPopoverTemplateName("Night");
    setShouldInvertContent(true);
    setAnnotationBlendMode(2);
    setAnnotationPageTheme(3);
    setTintColor(grey(0.8));
    setTextHighlightType(3);
    setDividerColor(grey(0.3));
    setButtonTitleColor(grey(0.6));
    setButtonTitleColorDisabled(grey(0.28));
    // Copies the 0.6 grey just set; placed before setButtonTitleColor it would pick up the
    // inherited colour.
    setMenuTitleColor(buttonTitleColor());
    setHeaderTextColor(grey(176 / 255.0));
    setToolbarTitleColor(grey(176 / 255.0));
    setHeaderTextColorDimmed(grey(176 / 255.0, 0.5));
    setContentBackgroundColor(grey(18 / 255.0));
    setContentTextColor(grey(176 / 255.0));
    setPageCurlBackPageColor(UXColor::blackColor());
    setCellHighlightBackColor(grey(0.15));
    setPopoverBackgroundColor(grey(0.2));
    setPopoverTitleColor(UXColor::whiteColor());
    setShouldThemeDictionary(true);
    setDictionaryBackgroundCSSColor("#333333");
    setDictionaryForegroundCSSColor("#999999");
    setDictionarySeparatorLineCSSColor("#444444");
    // The same greys as the CSS strings above: 0x33 is 51 and 51/255 is 0.2, 0x99 is 153 and
    // 153/255 is 0.6. Change both forms together.
    setDictionaryBackgroundColor(grey(0.2));
    setDictionaryForegroundColor(grey(0.6));
    // Footnotes copy the dictionary's values, so the dictionary calls must come first. Setting a
    // dictionary colour on the theme later leaves the footnotes as they were.
    setFootnoteBackgroundCSSColor(dictionaryBackgroundCSSColor());
    setFootnoteForegroundCSSColor(dictionaryForegroundCSSColor());
    setFootnoteBackgroundColor(dictionaryBackgroundColor());
    setFootnoteForegroundColor(dictionaryForegroundColor());
    setFootnoteDoneButtonColor(dictionaryForegroundColor());
    setBookmarkPageNumberColor(grey(0.4));
    setBookmarkLabelColor(UXColor::whiteColor());
    setTableViewBackgroundColor(grey(0.18));
    setGroupTableViewBackgroundColor(tableViewBackgroundColor());
    setTableViewSeparatorColor(grey(36 / 255.0));
    setTableViewCellBackgroundColor(tableViewBackgroundColor());
    // Replaces the light 232/255 that the gray theme's constructor has already set.
    setTableViewCellSelectedColor(grey(0.3));
    setTableViewHeaderViewColor(grey(71 / 255.0));
    // Reads the 36/255 grey set for the separators, so the popover background follows an edit to
    // that line.
    setAppearancePopoverBackgroundColor(tableViewSeparatorColor());
    setTocPageNumberTextColor(UXColor::lightGrayColor());
    setLinkColor(rgb(84, 190, 255, 0.95));
    setTableViewToolbarColor(grey(71 / 255.0));
    setTableViewToolbarTranslucent(false);
    setPageTurnSpineAlpha(0.04);
    setKeyboardAppearance(1);
    setStatusBarStyle(1);
    setCompactSearchStatusBarStyle(1);
    setImageMultiplyPreviewMode(false);
    setGaijiImageFilter("invert(65%)");
    setSpeakScreenHighlightColor(grey(1, 0.15));
    setSpeakScreenUnderlineColor(rgb(176, 176, 176));
}

void VXThemePageNight::impl_stylizeToolbar(UXToolbar* toolbar) {
    VXThemeGray::impl_stylizeToolbar(toolbar);
    // The gray styling has just cleared the bar tint, so the page colour must go on after it; in
    // the other order it would be lost.
    if (toolbar) toolbar->setBarTintColor(contentBackgroundColor());
}

void VXThemePageNight::impl_stylizeToolbarTransLucent(UXToolbar* toolbar) { stylizeToolbarTransLucentInPageColor(toolbar); }

void VXThemePageNight::obRegister(OBRegistry& r) {
    // The parent named here is the C++ base class, so a change of base must be made in both
    // places.
    r.def<VXThemePageNight, VXThemeGray>("VXThemePageNight")
        .dispatched("stableIdentifier", &VXThemePageNight::impl_stableIdentifier)
        .dispatched("isNight", &VXThemePageNight::impl_isNight)
        .dispatched("stylizeToolbar:", &VXThemePageNight::impl_stylizeToolbar)
        .dispatched("stylizeToolbarTransLucent:", &VXThemePageNight::impl_stylizeToolbarTransLucent);
}
