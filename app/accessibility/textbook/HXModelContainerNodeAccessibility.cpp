// A container node's index of a child.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "platform/core/OBBoxing.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBValue.h"

namespace {

// 0 when the call did not complete.
uint64_t indexOfNode(OBObject* self, OBSel, OBObject* node) {
    const OBValue index = hxaxSafeSend(self, "indexOfNode:", {OBValue(Ref<OBObject>(node))});
    // Indexes count from 0, so 0 is also the true index of the first child; a caller that must
    // know whether the node was found cannot tell it from this value.
    return index.isNumber() ? index.unsignedLongLongValue() : 0;
}

}  // namespace

void obRegisterHXModelNodeAccessibility(OBRegistry&);

OB_REGISTERS_FN(obRegisterHXModelContainerNodeAccessibility);

void obRegisterHXModelContainerNodeAccessibility(OBRegistry& r) {
    // The definition below names HXModelNodeAccessibility as its base, so that category is made
    // first; a repeated call returns at once.
    obRegisterHXModelNodeAccessibility(r);
    RVAccessibilitySafeCategoryDefinition("HXModelContainerNodeAccessibility", "HXModelContainerNode",
                                          "HXModelNodeAccessibility")
        .method("hxaxIndexOfNode:", &indexOfNode);
}
