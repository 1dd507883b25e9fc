// Every object's defaults that the textbook's safe categories override: no document view controller,
// no page controller, and sorting by children's frames only when asked.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "platform/core/OBRegistry.h"

namespace {

const char kUsesChildrenFrames = 0;

}  // namespace

OB_REGISTERS_FN(obRegisterOBObjectHXAccessibility);

void obRegisterOBObjectHXAccessibility(OBRegistry& r) {
    r.extend<OBObject>()
        .function("hxaxUsesChildrenFramesForSorting",
                  +[](OBObject* self, OBSel) { return __RVAccessibilityGetAssociatedBool(self, &kUsesChildrenFrames); })
        .function("hxaxSetUsesChildrenFramesForSorting:",
                  +[](OBObject* self, OBSel, bool uses) { __RVAccessibilitySetAssociatedBool(self, &kUsesChildrenFrames, uses); })
        .function("hxaxDocumentViewController", +[](OBObject*, OBSel) { return Ref<OBObject>(); })
        .function("hxaxPageController", +[](OBObject*, OBSel) { return Ref<OBObject>(); });
}
