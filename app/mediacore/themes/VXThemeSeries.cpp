/*
 * Turns its night base theme into a light one: the base constructor runs first, then this one puts
 * white tables and popovers over its values, and isNight answers false. The tint and the status
 * bar style are set for dark surroundings all the same, and navbar buttons get a blue of their
 * own.
 */
#include "app/mediacore/themes/VXThemeSeries.h"

#include "app/mediacore/themes/VXThemeColors.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXColor+UXSystemColors.h"
#include "platform/ui/UXColor.h"

OB_REGISTERS(VXThemeSeries);

VXThemeSeries::VXThemeSeries() {
    setTintColor(UXColor::whiteColor());
    setToolbarTitleColor(grey(0.5));
    setScrimColor(grey(0, 0.7));
    setScrimColorList(UXColor::blackColor());
    setSeparatorColor(grey(155 / 255.0, 0.25));
    // Reads the scrim back, black at 0.7 alpha, so it must come after setScrimColor.
    setSelectedSegmentTextColor(scrimColor());
    setStatusBarStyle(1);
    setPopoverBackgroundColor(UXColor::whiteColor());
    setPopoverTitleColor(UXColor::blackColor());
    // Clears any switch tint that a base constructor has set.
    setSwitchOnTintColor(nullptr);
    setSwitchAlpha(1);
    setFooterTextColor(darkTextColor());
    setTableViewSeparatorColor(tableSeparatorLightColor());
    setTableViewBackgroundColor(UXColor::whiteColor());
    setLightTablesAndContent();
}

Ref<UXColor> VXThemeSeries::impl_tintColorForNavbarButtons() const { return rgb(0, 122, 255); }

void VXThemeSeries::obRegister(OBRegistry& r) {
    r.def<VXThemeSeries, VXThemdEdorahelfNight>("VXThemeSeries")
        .dispatched("isNight", &VXThemeSeries::impl_isNight)
        .dispatched("tintColorForNavbarButtons", &VXThemeSeries::impl_tintColorForNavbarButtons);
}
