// Every object may stand as a custom item inside a text element (a link, a highlight): it is an element
// only with a parent rep, and its container, scroll ancestor and rotor container are the rep's.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "platform/core/OBRegistry.h"

namespace {

// The class that the super calls below start from. It stands at file level because the methods are
// plain functions that capture nothing, and it is set at the end of registration.
OBClass* category = nullptr;

// Asked by selector, so a class that answers true for itself overrides the default of false
// registered below. The same holds for hxaxParentRep.
bool isCustomItem(OBObject* self) { return obSend<bool>(self, obSel("_axShouldTreatAsCustomItemForTextElement")); }
Ref<OBObject> parentRep(OBObject* self) { return obSend<Ref<OBObject>>(self, obSel("hxaxParentRep")); }
Ref<OBObject> containerOf(OBObject* object) { return obSend<Ref<OBObject>>(object, obSel("accessibilityContainer")); }

// A custom item never reaches the earlier implementation: its answer rests on the rep alone.
bool isAccessibilityElement(OBObject* self, OBSel sel) {
    if (isCustomItem(self)) return parentRep(self) != nullptr;
    return RVAccessibilitySuper<bool>(category, self, sel);
}

Ref<OBObject> accessibilityContainer(OBObject* self, OBSel sel) {
    if (isCustomItem(self)) {
        Ref<OBObject> rep = parentRep(self);
        if (!rep) return nullptr;
        // A rep that is not an element itself cannot serve as the container, so its own container
        // takes its place.
        return obSend<bool>(rep.get(), obSel("isAccessibilityElement")) ? rep : containerOf(rep.get());
    }
    return RVAccessibilitySuper<Ref<OBObject>>(category, self, sel);
}

// The rep is asked with the same selector, after a check that it responds. Without a rep, or when
// the rep finds no ancestor, the item falls back to the earlier implementation, so being a custom
// item never loses an answer.
Ref<OBObject> scrollAncestorForSelector(OBObject* self, OBSel sel, OBSel selector) {
    if (isCustomItem(self))
        if (Ref<OBObject> rep = parentRep(self))
            if (obRespondsToSelector(rep.get(), sel))
                if (Ref<OBObject> ancestor = obSend<Ref<OBObject>>(rep.get(), sel, selector)) return ancestor;
    return RVAccessibilitySuperOr<Ref<OBObject>>(nullptr, category, self, sel, selector);
}

// Gives the rep itself even when it is not an element, unlike accessibilityContainer above.
Ref<OBObject> rotorItemsContainer(OBObject* self, OBSel sel) {
    if (isCustomItem(self))
        if (Ref<OBObject> rep = parentRep(self)) return rep;
    return RVAccessibilitySuperOr<Ref<OBObject>>(nullptr, category, self, sel);
}

// Skips the rep and gives its container; if either is missing, the earlier implementation answers.
Ref<OBObject> ancestorView(OBObject* self, OBSel sel) {
    if (isCustomItem(self))
        if (Ref<OBObject> rep = parentRep(self))
            if (Ref<OBObject> container = containerOf(rep.get())) return container;
    return RVAccessibilitySuperOr<Ref<OBObject>>(nullptr, category, self, sel);
}

// The earlier handler runs first. The page turn step comes before the custom item test because it
// applies to any object.
void didBecomeFocused(OBObject* self, OBSel sel) {
    RVAccessibilitySuper(category, self, sel);
    RVAccessibility* controller = RVAccessibility::sharedInstance();
    // The key is read for its effect, which is why the value is dropped.
    if (controller && controller->firstElementForUpcomingPageTurn().get() == self) (void)rvaxValueForKey(self, "_accessibilityScrollToVisible");
    if (!isCustomItem(self)) return;
    Ref<OBObject> rep = parentRep(self);
    static const OBSel get = obSel("_axSelectedTextRange"), set = obSel("_axSetSelectedTextRange:");
    // Both selectors are checked before either is sent, so a rep that can only read its selection
    // is left alone.
    if (!rep || !obRespondsToSelector(rep.get(), get) || !obRespondsToSelector(rep.get(), set)) return;
    const OBRange selected = obSend<OBRange>(rep.get(), get);
    // Collapses the selection to a caret at its start: {4, 3} becomes {4, 0}.
    obSend<void>(rep.get(), set, OBRange{selected.location, 0});
}

bool usesScrollParentForOrdering(OBObject* self, OBSel sel) {
    // The class is looked up by name and may be absent; then the container test is skipped and the
    // earlier implementation answers.
    OBClass* canvasView = obClassNamed("RVDCanvasView");
    Ref<OBObject> container = rvaxValueForKey(self, "accessibilityContainer").object();
    if (canvasView && container && obIsKindOfClass(container.get(), canvasView)) return false;
    return RVAccessibilitySuperOr(false, category, self, sel);
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXOBObjectAccessibility);

void obRegisterHXOBObjectAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("HXOBObjectAccessibility", "OBObject");
    // The defaults for hxaxParentRep and the custom item question are none and false, so an
    // ordinary object goes straight to the earlier implementations. A class whose objects stand in
    // text must override both.
    d.dependsOn({"RVOBObjectAccessibility_Vyn"})
        .method("hxaxPageController", +[](OBObject* self, OBSel) { return obSend<Ref<OBObject>>(self, obSel("hxaxDocumentViewController")); })
        .method("hxaxParentRep", +[](OBObject*, OBSel) { return Ref<OBObject>(); })
        .method("_axShouldTreatAsCustomItemForTextElement", +[](OBObject*, OBSel) { return false; })
        .method("isAccessibilityElement", &isAccessibilityElement)
        .method("accessibilityContainer", &accessibilityContainer)
        .method("_accessibilityScrollAncestorForSelector:", &scrollAncestorForSelector)
        .method("_accessibilityContainerForAccumulatingCustomRotorItems", &rotorItemsContainer)
        .method("rvaxAncestorView", &ancestorView)
        .method("accessibilityElementDidBecomeFocused", &didBecomeFocused)
        .method("_accessibilityUsesScrollParentForOrdering", &usesScrollParentForOrdering)
        .method("_accessibilityUsesChildrenFramesForSorting",
                +[](OBObject* self, OBSel) { return obSend<bool>(self, obSel("hxaxUsesChildrenFramesForSorting")); });
    category = d.categoryClass();
}
