// A model node's parent, pages and page range, each read or called safely and checked.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "platform/core/OBBoxing.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBValue.h"

namespace {

Ref<OBObject> parent(OBObject* self, OBSel) {
    return hxaxCategoryForKey(self, "parent", "HXModelContainerNodeAccessibility", "HXModelContainerNode");
}

Ref<OBObject> contentNodeForRelativePageIndex(OBObject* self, OBSel, uint64_t index, OBObject* type) {
    return hxaxCastAsCategory("HXModelContentNodeAccessibility", "HXModelContentNode",
                              hxaxSafeSend(self, "contentNodeForRelativePageIndex:forPresentationType:",
                                           {OBValue(index), OBValue(Ref<OBObject>(type))}));
}

// {0, 0} when the call did not complete.
OBRange absolutePageRange(OBObject* self, OBSel, OBObject* type) {
    const OBValue range = hxaxSafeSend(self, "absolutePageRangeForPresentationType:", {OBValue(Ref<OBObject>(type))});
    return range.isStruct() && range.structSize() == sizeof(OBRange) ? range.structAs<OBRange>() : OBRange{0, 0};
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXModelNodeAccessibility);

// Also called first by the categories based on this one, whose files may register before this one.
void obRegisterHXModelNodeAccessibility(OBRegistry&) {
    if (RVAccessibilitySafeCategoryClassNamed("HXModelNodeAccessibility")) return;
    RVAccessibilitySafeCategoryDefinition("HXModelNodeAccessibility", "HXModelNode")
        .method("hxaxParent", &parent)
        .method("hxaxContentNodeForRelativePageIndex:forPresentationType:", &contentNodeForRelativePageIndex)
        .method("hxaxAbsolutePageRangeForPresentationType:", &absolutePageRange);
}
