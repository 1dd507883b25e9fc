#pragma once
// The toolkit's own small pictures, drawn in code at the screen's scale:
// table accessories and editing controls, the multi-select circles, the
// navigation bar's back arrow. Each is made once per scale and kept.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

#include <string>
#include <string_view>

class UXImage;
class OBRegistry;

class UXToolkitArt : public OBObject {
public:
    // At the scale (0: the screen's): "UXTableDisclosureIndicator", "UXTableCheckmark", "UXTableDeleteControl",
    // "UXTableInsertControl", "UXTableReorderControl", "UXTableMultiselectUnchecked",
    // "UXTableMultiselectChecked", "UXNavigationBarBackArrow", "UXNavigationBarBlackOpaqueBack",
    // "UXNavigationBarBlackBackPressed", "UXButtonInfo", "UXButtonContactAdd" (a ".png" ending is taken
    // off); and the popover templates' backgrounds "UXPopoverView<template>BackgroundArrow<Up|Down|Side>"
    // with "Right" for an arrow near an edge, for the templates "Default", "White", "Gray", "Sepia", "Night"
    // and "Tamble Classic": a body rounded by 8 (60 × 60, 52 wide for "Right") whose arrow, 37 wide and
    // 18 high, stands 10 in from the left edge, above the body (Up) or below it (Down; Side has none),
    // cut by the popover view into a left slice of 10 and the rest. Null for other names.
    // UXImage's imageNamed: falls back to these when a bundle has no image of the name.
    static Ref<UXImage> imageNamed(std::string_view name, GFFloat scale = 0);
    // The fixed names above (not the popover backgrounds), for the resources folder and tests.
    static const std::vector<std::string>& names();

    static void obRegister(OBRegistry&);

private:
    UXToolkitArt() = default;
};
