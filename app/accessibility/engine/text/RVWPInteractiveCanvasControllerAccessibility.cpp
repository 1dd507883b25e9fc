// The text canvas controller keeps a registry of the fields and attachments that
// link themselves to it (held weakly: an element that goes drops out), and
// answers the text reps that show a storage.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/text/RVWPTextAccessibilitySupport.h"

#include <algorithm>
#include <vector>

namespace {

// Used by address as the key of the associated registry object; the value is irrelevant.
const char kRegistry = 0;

// The registered elements, weakly; kept on the controller as one associated object.
class RVWPLinkedTextElements : public OBObject {
public:
    std::vector<Weak<OBObject>> elements;
    // Drops entries whose element is gone. Dead entries otherwise stay in the vector, so readers
    // must lock each one and check it.
    void prune() {
        std::erase_if(elements, [](const Weak<OBObject>& e) { return !e.lock(); });
    }
};

// Null while nothing is registered: the object is made on the first registration and removed when
// the list becomes empty.
Ref<RVWPLinkedTextElements> registry(OBObject* self) {
    return obCast<RVWPLinkedTextElements>(__RVAccessibilityGetAssociatedObject(self, &kRegistry));
}

// Returns strong references in registration order, so the elements live at least as long as the
// caller's list. Dead entries are passed over but not removed here.
std::vector<Ref<OBObject>> registered(OBObject* self, OBSel) {
    std::vector<Ref<OBObject>> out;
    if (Ref<RVWPLinkedTextElements> r = registry(self))
        for (const Weak<OBObject>& e : r->elements)
            if (Ref<OBObject> element = e.lock()) out.push_back(std::move(element));
    return out;
}

// Replaces the whole list instead of adding to it. Duplicates are kept as given, unlike in
// registerElement, and an empty list removes the registry object.
void setRegistered(OBObject* self, OBSel, std::vector<Ref<OBObject>> elements) {
    if (elements.empty()) {
        __RVAccessibilitySetAssociatedObject(self, &kRegistry, nullptr);
        return;
    }
    Ref<RVWPLinkedTextElements> r = adopt(new RVWPLinkedTextElements());
    for (const Ref<OBObject>& e : elements) r->elements.emplace_back(e);
    __RVAccessibilitySetAssociatedObject(self, &kRegistry, r.get());
}

void registerElement(OBObject* self, OBSel, Ref<OBObject> element) {
    if (!element) return;
    Ref<RVWPLinkedTextElements> r = registry(self);
    if (!r) {
        r = adopt(new RVWPLinkedTextElements());
        __RVAccessibilitySetAssociatedObject(self, &kRegistry, r.get());
    }
    // Pruning on each registration keeps dead entries from piling up as fields and attachments
    // come and go.
    r->prune();
    // Compared by identity, so registering A, B and A again leaves A, B in that order.
    if (std::none_of(r->elements.begin(), r->elements.end(), [&](const Weak<OBObject>& e) { return e.lock() == element; }))
        r->elements.emplace_back(element);
}

void unregisterElement(OBObject* self, OBSel, Ref<OBObject> element) {
    Ref<RVWPLinkedTextElements> r = registry(self);
    if (!r) return;
    std::erase_if(r->elements, [&](const Weak<OBObject>& e) {
        Ref<OBObject> held = e.lock();
        // Dead entries go along with the named element, so the emptiness test below counts live
        // ones only. A null element therefore just sweeps the list.
        return !held || held == element;
    });
    if (r->elements.empty()) __RVAccessibilitySetAssociatedObject(self, &kRegistry, nullptr);
}

std::vector<Ref<OBObject>> textRepsForStorage(OBObject* self, OBSel, Ref<OBObject> storage) {
    OBValue reps;
    static const OBSel sel = obSel("p_repsForStorage:");
    // The controller's own lookup is asked only if it exists, and under the guard; otherwise reps
    // keeps its null default.
    if (obRespondsToSelector(self, sel)) rvaxTextGuarded([&] { reps = obSendBoxed(self, sel, {OBValue(storage)}); });
    std::vector<Ref<OBObject>> out;
    // Entries that hold no object are left out, so callers get no null reps.
    for (const OBValue& rep : reps.array())
        if (Ref<OBObject> r = rep.object()) out.push_back(std::move(r));
    return out;
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVWPInteractiveCanvasControllerAccessibility);

void obRegisterRVWPInteractiveCanvasControllerAccessibility(OBRegistry& r) {
    r.def<RVWPLinkedTextElements, OBObject>("RVWPLinkedTextElements");
    RVAccessibilitySafeCategoryDefinition d("RVWPInteractiveCanvasControllerAccessibility", "RVWPInteractiveCanvasController",
                                            rvaxTextBaseCategoryName("RVDInteractiveCanvasControllerAccessibility"));
    // The getter and setter here exchange strong lists, while the register and unregister methods
    // below change the weak list in place; all four work on the same associated object.
    d.method("_rvaxRegisteredLinkedTextContainerElements", &registered)
        .method("_rvaxSetRegisteredLinkedTextContainerElements:", &setRegistered)
        .method("rvaxHyperlinkPopoverIsShown", +[](OBObject* self, OBSel) { return rvaxBoolValueForKey(self, "hyperlinkPopoverIsShown"); })
        .method("rvaxTextRepsForStorage:", &textRepsForStorage)
        .method("rvaxRegisterLinkedTextElement:", &registerElement)
        .method("rvaxUnregisterLinkedTextElement:", &unregisterElement)
        .method("rvaxShowChangeAtCurrentSelection", +[](OBObject*, OBSel) {});
}
