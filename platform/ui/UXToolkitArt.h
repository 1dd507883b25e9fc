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
    // "UXNavigationBarBlackBackPressed" (a ".png" ending is taken off); null for other names.
    // UXImage's imageNamed: falls back to these when a bundle has no image of the name.
    static Ref<UXImage> imageNamed(std::string_view name, GFFloat scale = 0);
    // The names above, for the resources folder and tests.
    static const std::vector<std::string>& names();

    static void obRegister(OBRegistry&);

private:
    UXToolkitArt() = default;
};
