// The continuous reading mode's scroll view speaks the open book's page position.
#include "app/accessibility/app/FLAccessibilityUtilities.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "platform/core/OBRuntime.h"

namespace {

// The text is asked of the open book's controller, not worked out from the scroll view, so both
// speak the same position, such as "Pages 7 to 8 of 40". With no book open the status is an empty
// string.
std::string scrollStatus(OBObject*, OBSel) {
    Ref<OBObject> book = _FLAccessibilityBookViewController();
    return book ? obSend<std::string>(book.get(), obSel("flaxLocalizedScrollStatus")) : std::string();
}

}  // namespace

OB_REGISTERS_FN(obRegisterFLContinuousWebScrollViewAccessibility);

void obRegisterFLContinuousWebScrollViewAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("FLContinuousWebScrollViewAccessibility", "FLContinuousWebScrollView");
    d.method("_accessibilityScrollStatus", &scrollStatus);
}
