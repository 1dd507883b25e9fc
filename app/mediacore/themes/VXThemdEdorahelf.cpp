/*
 * Fills a theme object with the light bookshelf values and exposes them to the runtime. The
 * constructor does nearly all the work through setters, some inherited from VXTheme; derived looks
 * run it first and then overwrite what differs. The header's X-macro lists drive the registration
 * here as they do the accessors and fields, so the three stay in step. Styling a segmented control
 * reads the theme's values at the time of the call.
 */
#include "app/mediacore/themes/VXThemdEdorahelf.h"

#include "app/mediacore/themes/VXThemeColors.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFAttributedString.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFGradient.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXControl.h"
#include "platform/ui/UXSegmentedControl.h"

OB_REGISTERS(VXThemdEdorahelf);

VXThemdEdorahelf::VXThemdEdorahelf() {
    setCompositingFilter(OBValue("plusDarker"));
    setTintColor(rgb(0, 122, 255));
    setToolbarTitleColor(UXColor::blackColor());
    setToolbarStyle(0);
    setScrimColor(UXColor::clearColor());
    setScrimColorList(rgb(247, 247, 247, 0.82));
    setToolbarTintColor(nullptr);
    setPopoverBackgroundColor(UXColor::whiteColor());
    setPopoverTitleColor(UXColor::blackColor());
    setSwitchAlpha(1);
    setSearchBackgroundColor(rgb(20, 20, 30, 0.35));
    setSearchBackgroundColorList(rgb(20, 20, 30, 0.2));
    setSearchTextColor(grey(1, 0.9));
    setSearchPlaceholderTextColor(grey(1, 0.9));
    setGridListToggleSelectedColor(UXColor::whiteColor());
    setListAuthorAndGenreTextColor(rgb(4, 4, 15, 0.45));
    setListBookTextColor(rgb(4, 4, 15, 0.75));
    setListMoveHandleColor(rgb(4, 4, 15, 0.3));
    setSeparatorColor(grey(0, 0.1));
    setSelectedSegmentTextColor(grey(1, 0.95));
    setBackgroundFixedGradientColor0(grey(1, 0.75));
    setBackgroundFixedGradientColor1(grey(1, 0));
    setShelfTopColor(grey(1, 0));
    setRowBottomGradient(rowGradient(4, 4, 16, 0.1));
    setRowSolidFillColor(rgb(240, 240, 240));
    setRowSolidFillColorTopmostAlpha(0);
    setRowSolidFillColorBottommostAlpha(0.72);
    setLightTablesAndContent();
    setButtonTitleColor(UXColor::blackColor());
    setButtonTitleColorDisabled(grey(0, 0.5));
    // Copies the content colour, so it has to follow setLightTablesAndContent(), which sets it;
    // earlier it would pick up whatever the base class had.
    setFooterTextColor(contentTextColor());
    setPopoverTemplateName("Gray");
    setSwitchOnTintColor(nullptr);
    setApplicationSnapshotScrimColor(rgb(199, 199, 204));
}

// Touches only table, header, content and cell highlight values, leaving shelf rows, search and
// toolbar style alone, so a derived look can call it after setting dark ones.
void VXThemdEdorahelf::setLightTablesAndContent() {
    setTableViewHeaderViewColor(grey(0.97, 0.9));
    setTableViewToolbarColor(grey(0.97, 0.9));
    setTableViewToolbarTranslucent(true);
    setHeaderTextColor(grey(0, 0.67));
    setHeaderTextColorDimmed(grey(0, 0.5));
    setContentBackgroundColor(UXColor::whiteColor());
    setContentTextColor(darkTextColor());
    setCellHighlightBackColor(grey(0.92));
}

// Both stops share one RGB and differ in alpha only, so the fade passes through no other hue.
// Components run from 0 to 255; dividing by 255.0 avoids integer division, which would turn 16
// into 0.
Ref<GFGradient> VXThemdEdorahelf::rowGradient(int red, int green, int blue, double bottomAlpha) {
    return GFGradient::makeWithColors({GFColor::makeRGB(red / 255.0, green / 255.0, blue / 255.0, 0),
                                       GFColor::makeRGB(red / 255.0, green / 255.0, blue / 255.0, bottomAlpha)},
                                      {0, 1});
}

void VXThemdEdorahelf::stylizeSegmentedControl(UXSegmentedControl* control) {
    if (!control) return;
    control->setTintColor(tintColor());
    // Starts from the attributes already set: the setter takes a whole dictionary, and a fresh one
    // would lack the control's font.
    OBDictionary attributes = control->titleTextAttributesForState(UXControlStateSelected);
    attributes.set(std::string(GFForegroundColorAttributeName), OBValue(Ref<OBObject>(selectedSegmentTextColor())));
    control->setTitleTextAttributes_forState(attributes, UXControlStateSelected);
}

void VXThemdEdorahelf::obRegister(OBRegistry& r) {
    auto c = r.def<VXThemdEdorahelf, VXTheme>("VXThemdEdorahelf");
// The # operator turns the getter's name into the property key, so renaming a getter also renames
// the key used for key-value reads.
#define VX_REGISTER(get, set) c.property(#get, &VXThemdEdorahelf::get, &VXThemdEdorahelf::set);
    VX_BOOKSHELF_COLORS(VX_REGISTER)
    VX_BOOKSHELF_DOUBLES(VX_REGISTER)
    VX_REGISTER(toolbarStyle, setToolbarStyle)
    VX_REGISTER(rowBottomGradient, setRowBottomGradient)
    VX_REGISTER(hasRowTopGradient, setHasRowTopGradient)
#undef VX_REGISTER
    c.dispatched("isNight", &VXThemdEdorahelf::impl_isNight)
        .exposed("stylizeSegmentedControl:", &VXThemdEdorahelf::stylizeSegmentedControl);
}
