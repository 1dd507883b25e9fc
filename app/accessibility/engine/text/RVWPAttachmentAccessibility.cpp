// An inline attachment links itself to the text canvas controller and finds its
// text rep by its character, which it searches once and caches until its
// storage changes.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/text/RVWPTextAccessibilitySupport.h"
#include "app/accessibility/engine/text/RVWPTextElementLinking.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"

namespace {

// Set at the end of registration; setParentStorage hands it to RVAccessibilitySuper to reach the
// engine's own setter.
OBClass* category = nullptr;
// Its address is the key of the cached position; the value 0 is never read.
const char kCachedCharIndex = 0;

// An empty value replaces the number, which sends the next charIndex call back to searching.
void parentStorageWasUpdated(OBObject* self, OBSel) { __RVAccessibilitySetAssociatedCopiedObject(self, &kCachedCharIndex, OBValue()); }

// The cached position while its storage still holds this attachment there, else searched afresh.
uint64_t charIndex(OBObject* self) {
    OBValue cached = __RVAccessibilityGetAssociatedValue(self, &kCachedCharIndex);
    if (cached.isNumber()) {
        Ref<OBObject> storage = rvaxValueForKey(self, "parentStorage").object();
        // The number alone proves little: text typed before the attachment moves it without a
        // change of storage. With 12 cached and one character inserted earlier, position 12 no
        // longer answers this attachment, so the search runs again.
        Ref<OBObject> there = storage ? obSendBoxed(storage.get(), obSel("attachmentOrFootnoteAtCharIndex:"), {cached}).object() : nullptr;
        if (there.get() == self) return cached.unsignedLongLongValue();
    }
    // Stands as the answer when the guarded search raises.
    uint64_t index = 0;
    rvaxTextGuarded([&] { index = rvaxUnsignedIntegerValueForKey(self, "findCharIndex"); });
    __RVAccessibilitySetAssociatedCopiedObject(self, &kCachedCharIndex, OBValue(index));
    return index;
}

void setParentStorage(OBObject* self, OBSel sel, RVWPStorage* storage) {
    // Cleared before the engine takes the new storage, so a lookup made during the change cannot
    // start from a position counted in the old one.
    parentStorageWasUpdated(self, {});
    RVAccessibilitySuper(category, self, sel, storage);
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVWPAttachmentAccessibility);

void obRegisterRVWPAttachmentAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("RVWPAttachmentAccessibility", "RVWPAttachment");
    // The controller link has two selector pairs, with and without the underscore; both use the
    // same helpers, so a link set through one is read through the other.
    d.method("_rvaxParentInteractiveCanvasController", +[](OBObject* self, OBSel) { return rvaxTextLinkedCanvasController(self); })
        .method("_rvaxSetParentInteractiveCanvasController:",
                +[](OBObject* self, OBSel, Ref<OBObject> icc) { rvaxTextLinkToCanvasController(self, icc.get()); })
        .method("_rvaxCachedCharIndexNumber", +[](OBObject* self, OBSel) { return __RVAccessibilityGetAssociatedValue(self, &kCachedCharIndex); })
        .method("_rvaxSetCachedCharIndexNumber:",
                +[](OBObject* self, OBSel, OBValue index) { __RVAccessibilitySetAssociatedCopiedObject(self, &kCachedCharIndex, index); })
        .method("rvaxParentStorageWasUpdated", &parentStorageWasUpdated)
        .method("setParentStorage:", &setParentStorage)
        .method("rvaxParentInteractiveCanvasController", +[](OBObject* self, OBSel) { return rvaxTextLinkedCanvasController(self); })
        .method("rvaxSetParentInteractiveCanvasController:",
                +[](OBObject* self, OBSel, Ref<OBObject> icc) { rvaxTextLinkToCanvasController(self, icc.get()); })
        .method("rvaxParentTextRep", +[](OBObject* self, OBSel) { return rvaxTextParentTextRep(self, charIndex(self), "an attachment"); })
        .adopts("RVWPRepAccessibilityContainedElement");
    category = d.categoryClass();
}
