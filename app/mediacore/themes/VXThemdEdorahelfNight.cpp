/*
 * Builds the dark bookshelf look as a set of changes on the day theme: the base constructor has
 * already run, and values not set here stay, such as the search placeholder colour. Several lines
 * read back a value set further up, so the order of the setters matters. The runtime class
 * registers under the day class and answers "isNight" with its own method.
 */
#include "app/mediacore/themes/VXThemdEdorahelfNight.h"

#include "app/mediacore/themes/VXMultiplyColorsOverOp.h"
#include "app/mediacore/themes/VXThemeColors.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXColor.h"

OB_REGISTERS(VXThemdEdorahelfNight);

VXThemdEdorahelfNight::VXThemdEdorahelfNight() {
    setCompositingFilter(OBValue("plusLighter"));
    setTintColor(UXColor::whiteColor());
    setToolbarTitleColor(grey(1, 0.5));
    setScrimColor(rgb(4, 4, 15, 0.1));
    // Shares the colour set just above; before that line it would still be the day's clear scrim.
    setScrimColorList(scrimColor());
    setToolbarStyle(1);
    setToolbarTintColor(nullptr);
    setPopoverBackgroundColor(grey(0.1));
    setPopoverTitleColor(toolbarTitleColor());
    setSwitchAlpha(0.7);
    setSearchBackgroundColor(rgb(239, 239, 245, 0.17));
    setSearchBackgroundColorList(rgb(239, 239, 245, 0.17));
    setSearchTextColor(grey(1, 0.9));
    setGridListToggleSelectedColor(UXColor::blackColor());
    setListAuthorAndGenreTextColor(grey(1, 0.6));
    setListBookTextColor(UXColor::whiteColor());
    setListMoveHandleColor(grey(1, 0.3));
    setSeparatorColor(grey(1, 0.1));
    setSelectedSegmentTextColor(UXColor::blackColor());
    setBackgroundFixedGradientColor0(rgb(4, 4, 15, 0.5));
    setBackgroundFixedGradientColor1(rgb(4, 4, 15, 0));
    setRowBottomGradient(rowGradient(16, 16, 16, 0.4));
    setRowSolidFillColor(rgb(4, 4, 15));
    setRowSolidFillColorTopmostAlpha(0.25);
    setRowSolidFillColorBottommostAlpha(0.7);
    setHasRowTopGradient(true);
    setRowTopGradientColor0(grey(1, 0.05));
    setRowTopGradientColor1(grey(1, 0));
    // Lays the top gradient's first colour over the row fill at its topmost alpha, so all three
    // must be set already. White at 0.05 over the fill at 0.25 gives alpha 0.05 + 0.25 * 0.95 =
    // 0.2875.
    setShelfTopColor(multiplyColorsOverOp(rowTopGradientColor0(),
                                          rowSolidFillColor()->colorWithAlphaComponent(rowSolidFillColorTopmostAlpha())));
    setContentTextColor(grey(1, 0.5));
    setHeaderTextColor(grey(1, 0.5));
    setSwitchOnTintColor(nullptr);
    setTableViewCellSelectedColor(grey(232 / 255.0));
    setTableViewHeaderViewColor(rgb(23, 23, 28));
    setTableViewToolbarColor(rgb(23, 23, 28));
    setTableViewToolbarTranslucent(false);
    setTableViewSeparatorColor(grey(1, 0.1));
    setTableViewBackgroundColor(rgb(4, 4, 10));
    setApplicationSnapshotScrimColor(rgb(90, 90, 94));
    // Must follow setHeaderTextColor, or the day's grey(0, 0.67) would be taken.
    setFooterTextColor(headerTextColor());
    setPopoverHasToolbarShine(false);
    setKeyboardAppearance(1);
    setStatusBarStyle(1);
}

void VXThemdEdorahelfNight::obRegister(OBRegistry& r) {
    r.def<VXThemdEdorahelfNight, VXThemdEdorahelf>("VXThemdEdorahelfNight")
        .dispatched("isNight", &VXThemdEdorahelfNight::impl_isNight);
}
