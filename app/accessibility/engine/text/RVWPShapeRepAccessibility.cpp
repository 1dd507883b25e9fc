// A text shape steps back for the screen reader: its contained text rep is the
// element, speaking the shape's label and hint; the shape only groups it.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/OBObject+RVAccessibility_Vyn.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/text/RVWPTextAccessibilitySupport.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"

namespace {

// Filled in by the registration below; the super calls in this file need it to know where to
// continue.
OBClass* category = nullptr;

// Asks for the rep anew each time, and may give null, which each caller handles in its own way.
Ref<OBObject> containedRep(OBObject* self, OBSel) {
    return Ref<OBObject>(rvaxTextCast("RVWPRepAccessibility", rvaxValueForKey(self, "containedRep").object().get()));
}

Ref<OBObject> shapeInfo(OBObject* self, OBSel) {
    return Ref<OBObject>(rvaxTextCast("RVWPShapeInfoAccessibility", rvaxValueForKey(self, "info").object().get()));
}

// Passes a question on to the shape's info and turns a missing info into an empty string.
std::string infoAnswer(OBObject* self, const char* selector) {
    Ref<OBObject> info = shapeInfo(self, {});
    return info ? rvaxTextSendEither(info.get(), selector, "").stringValue() : std::string();
}

// Focus goes to the contained text rep when there is one. Otherwise the implementation beneath is
// asked, with the shape itself as the fallback answer.
Ref<OBObject> focusedElement(OBObject* self, OBSel sel) {
    if (Ref<OBObject> rep = containedRep(self, {})) return rep;
    return RVAccessibilitySuperOr<Ref<OBObject>>(Ref<OBObject>(self), category, self, sel);
}

void willBeginEditingContainedRep(OBObject* self, OBSel sel) {
    // The base need not have this method, so the super call is made only where one exists, and it
    // comes before the extra hook.
    if (RVAccessibilitySuperResponds(category, sel)) RVAccessibilitySuper(category, self, sel);
    static const OBSel extra = obSel("rvaxShapeRepWillBeginEditingContainedRep:");
    // The hook is optional in the protocol, so it is sent only to a shape that answers it, with
    // the shape as its own argument.
    if (rvaxRespondsToSelectorFromExtrasProtocol(self, extra, obProtocolNamed("RVWPShapeRepAccessibilityExtas")))
        obSendBoxed(self, extra, {OBValue(Ref<OBObject>(self))});
}

// A text box is spoken as its text, any other text shape as its kind.
std::string summaryDescription(OBObject* self, OBSel) {
    Ref<OBObject> info = shapeInfo(self, {});
    // A missing info counts as no text box, so the shape is then described by its kind.
    if (info && rvaxTextSendEither(info.get(), "rvaxIsTextBox", "").boolValue()) {
        Ref<OBObject> rep = containedRep(self, {});
        // A text box without a rep still gets the text box phrase, filled with an empty string.
        const std::string words = rep ? rvaxTextSendEither(rep.get(), "rvaxSummaryDescription", "").stringValue() : std::string();
        return obStringWithFormat(RVAccessibilityLocalizedString("rep.summary.textbox.formatter"), words);
    }
    const std::string kind = rvaxTextSendEither(self, "rvaxShapeTypeDescription", "").stringValue();
    return obStringWithFormat(RVAccessibilityLocalizedString("rep.summary.shape.formatter"), kind);
}

// The shape is no element, so its one child is the container element of its text rep.
OBArray loadChildren(OBObject* self, OBSel sel, OBArray collection) {
    Ref<OBObject> rep = containedRep(self, {});
    // Either a missing rep or a rep without an element leads to the fallback below.
    Ref<OBObject> element = rep ? rvaxTextSendEither(rep.get(), "rvaxAccessibilityElement", "").object() : nullptr;
    // With no text element the implementation beneath fills the collection; if there is none, the
    // collection goes back as it came.
    if (!element)
        return RVAccessibilitySuperResponds(category, sel) ? RVAccessibilitySuper<OBArray>(category, self, sel, std::move(collection)) : collection;
    // The element's own children are loaded before it is handed out as a child of the shape.
    rvaxEnsureChildrenAreLoaded(element.get());
    // Points the element back to this shape as its container, matching its place in the shape's
    // children.
    obSend<void>(element.get(), obSel("setAccessibilityContainer:"), Ref<OBObject>(self));
    // Appends, so whatever the caller had already gathered stays in front.
    collection.emplace_back(element);
    return collection;
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVWPShapeRepAccessibility);

void obRegisterRVWPShapeRepAccessibility(OBRegistry& r) {
    // The protocol is declared before the category that adopts it, and
    // willBeginEditingContainedRep looks it up by this same name.
    r.protocol("RVWPShapeRepAccessibilityExtas").optional<void(Ref<OBObject>)>("rvaxShapeRepWillBeginEditingContainedRep:");
    RVAccessibilitySafeCategoryDefinition d("RVWPShapeRepAccessibility", "RVWPShapeRep", rvaxTextBaseCategoryName("RVDShapeRepAccessibility"));
    // These two answers belong together: the shape is ignored and is no element, which leaves the
    // speaking to the text rep that loadChildren supplies.
    d.method("rvaxIsIgnored", +[](OBObject*, OBSel) { return true; })
        .method("isAccessibilityElement", +[](OBObject*, OBSel) { return false; })
        .method("rvaxFocusedElement", &focusedElement)
        .method("rvaxShapeString", +[](OBObject* self, OBSel) { return infoAnswer(self, "rvaxShapeString"); })
        .method("rvaxInfo", &shapeInfo)
        .method("rvaxPlaceholderDescription", +[](OBObject*, OBSel) { return std::string(); })
        .method("rvaxContainedRep", &containedRep)
        .method("willBeginEditingContainedRep", &willBeginEditingContainedRep)
        .method("rvaxSummaryDescription", &summaryDescription)
        .method("rvaxLoadChildrenIntoCollection:", &loadChildren)
        .adopts("RVWPShapeRepAccessibilityExtas");
    // Stored last, once all methods are in place; the super calls above depend on it.
    category = d.categoryClass();
}
