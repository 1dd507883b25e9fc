// The navigator's page indexes, canvas controller and section controller; after a jump to a place in
// the text, focus moves to the rep that shows it once the pages are laid out.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "platform/core/OBBoxing.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBValue.h"
#include "app/accessibility/engine/RVAccessibility.h"

namespace {

// Set once at registration and read by jumpToStorageAnchor, which needs it to find the
// implementation that this category overrides.
OBClass* category = nullptr;
// Seconds between a jump and the move of focus, which leave the pages time to be laid out.
constexpr double kFocusDelay = 1.0;

Ref<OBObject> interactiveCanvasController(OBObject* self, OBSel) {
    return hxaxCategoryForKey(self, "interactiveCanvasController", "HXInteractiveCanvasControllerAccessibility",
                              "HXInteractiveCanvasController");
}

Ref<OBObject> sectionController(OBObject* self, OBSel) {
    return hxaxCategoryForKey(self, "sectionController", "HXSectionControllerAccessibility", "HXSectionController");
}

// A null target gives null, so lookups can be chained without a test after each step. The target
// is not asked whether it responds to the selector.
Ref<OBObject> ask(OBObject* target, std::string_view selector, const OBArray& arguments = {}) {
    return target ? obSendBoxed(target, obSel(selector), arguments).object() : nullptr;
}

// A rep on the canvas whose text is the storage (the canvas controller's own answer comes first).
Ref<OBObject> repShowingStorage(OBObject* icc, OBObject* storage) {
    Ref<OBObject> canvas = ask(icc, "rvaxCanvas");
    const OBValue reps = canvas ? obSendBoxed(canvas.get(), obSel("rvaxAllReps")) : OBValue();
    if (!reps.isArray()) return nullptr;
    static const OBSel storageSel = obSel("storage");
    // Not every rep has a storage, so each is asked whether it responds before the message is
    // sent. Storages are compared by identity, and the first match in canvas order wins.
    for (const OBValue& rep : reps.array())
        if (rep.object() && obRespondsToSelector(rep.object().get(), storageSel) &&
            obSendBoxed(rep.object().get(), storageSel).object().get() == storage)
            return rep.object();
    return nullptr;
}

// The rep drawn for the storage: the page's body rep for the body text, else the rep of the storage's info.
Ref<OBObject> repToFocus(OBObject* navigator, OBObject* anchor, OBObject* node, OBObject* body, const std::string& bodyUID,
                         OBObject* type) {
    Ref<OBObject> icc = interactiveCanvasController(navigator, {});
    if (!icc) return nullptr;
    const std::string uid = hxaxCastAsString(rvaxValueForKey(anchor, "storageUID"));
    // bodyUID is empty when the node has no body storage. Without the test for an empty uid, an
    // anchor without a storage UID would then match it and be taken for body text.
    if (!uid.empty() && uid == bodyUID) {
        static const OBSel bodyRep = obSel("hxaxBodyRepForStorage:");
        if (obRespondsToSelector(icc.get(), bodyRep)) return ask(icc.get(), "hxaxBodyRepForStorage:", {OBValue(Ref<OBObject>(body))});
        return repShowingStorage(icc.get(), body);
    }
    // Any other storage is found in two steps: the node turns the UID into an info for this
    // presentation type, then the canvas controller gives the rep for that info. An unknown UID
    // ends in null and no focus.
    Ref<OBObject> info = ask(node, "hxaxInfoForNodeUniqueID:forPresentationType:", {OBValue(uid), OBValue(Ref<OBObject>(type))});
    return info ? ask(icc.get(), "rvaxRepForInfo:", {OBValue(info)}) : nullptr;
}

// Overrides the navigator's own jump. The original runs first with the same arguments, so the jump
// itself happens even when the anchor is null or has no content node and the focus part is given
// up.
void jumpToStorageAnchor(OBObject* self, OBSel sel, OBObject* anchor, bool pulse) {
    RVAccessibilitySuper(category, self, sel, anchor, pulse);
    if (!anchor) return;
    Ref<OBObject> node = hxaxCategoryForKey(anchor, "contentNode", "HXModelContentNodeAccessibility", "HXModelContentNode");
    if (!node) return;
    Ref<OBObject> section = sectionController(self, {});
    // The presentation type and the body are looked up now and describe the document at the time
    // of the jump. The canvas controller and the rep are looked up after the delay, when the new
    // pages exist.
    Ref<OBObject> type = ask(section.get(), "hxaxPresentationType");
    Ref<OBObject> body = ask(node.get(), "hxaxBodyStorageForPresentationType:", {OBValue(type)});
    const std::string bodyUID =
        body ? obSendBoxed(node.get(), obSel("hxaxNodeUniqueIDForInfo:"), {OBValue(body)}).string() : std::string();
    // The block runs after this call has returned, so it holds references to the navigator and the
    // anchor instead of the raw pointers.
    Ref<OBObject> navigator(self), held(anchor);
    RVAccessibilityPerformBlockOnMainThreadAfterDelay(
        [navigator, held, node, body, bodyUID, type] {
            if (Ref<OBObject> rep = repToFocus(navigator.get(), held.get(), node.get(), body.get(), bodyUID, type.get()))
                RVAccessibilityPostLayoutChangedNotification(rep.get());
        },
        kFocusDelay);
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXDocumentNavigatorAccessibility);

void obRegisterHXDocumentNavigatorAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("HXDocumentNavigatorAccessibility", "HXDocumentNavigator");
    d.method("hxaxCurrentAbsolutePageIndex",
             +[](OBObject* self, OBSel) { return rvaxUnsignedIntegerValueForKey(self, "currentAbsolutePageIndex"); })
        .method("hxaxAbsolutePageIndexForBeginningOfSection",
                +[](OBObject* self, OBSel) { return rvaxUnsignedIntegerValueForKey(self, "absolutePageIndexForBeginningOfSection"); })
        .method("hxaxInteractiveCanvasController", &interactiveCanvasController)
        .method("_hxaxSectionController", &sectionController)
        .method("p_jumpToStorageAnchor:pulse:", &jumpToStorageAnchor);
    // Has to be stored before the first jump, because the override passes it on to reach the
    // original method.
    category = d.categoryClass();
}
