// A footnote's mark keeps a footnote index for the layers above.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"

namespace {
// The address of this byte is the key, not its value; getter and setter must use the same one.
const char kFootnoteIndex = 0;
}

OB_REGISTERS_FN(obRegisterRVWPFootnoteReferenceAttachmentAccessibility);

void obRegisterRVWPFootnoteReferenceAttachmentAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("RVWPFootnoteReferenceAttachmentAccessibility", "RVWPFootnoteReferenceAttachment",
                                            "RVWPAttachmentAccessibility");
    // The index is stored on the attachment object itself, so each mark has its own. It is not
    // worked out here: the getter hands back what a caller stored through the setter.
    d.method("rvaxFootnoteIndex", +[](OBObject* self, OBSel) { return __RVAccessibilityGetAssociatedUnsignedInteger(self, &kFootnoteIndex); })
        .method("rvaxSetFootnoteIndex:",
                +[](OBObject* self, OBSel, uint64_t index) { __RVAccessibilitySetAssociatedUnsignedInteger(self, &kFootnoteIndex, index); });
}
