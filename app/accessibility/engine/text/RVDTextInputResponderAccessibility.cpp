// The responder that takes the keyboard while text is edited, for the screen
// reader: select all, copy, cut and paste announced, and the element to focus
// (the text rep holding the caret, else the canvas's focused element).
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/OBObject+RVAccessibility_Vyn.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/text/RVWPTextAccessibilitySupport.h"
#include "platform/core/OBInvocation.h"

namespace {

// Filled in by the register function at the end. The methods pass it to RVAccessibilitySuper to
// reach the implementation beneath this category, so it must be set before any of them runs.
OBClass* category = nullptr;

// The engine's text editor announces its own select all: said once.
bool editorAnnouncesSelectAll(OBObject* self) {
    OBClass* editing = obClassNamed("RVWPEditingController");
    Ref<OBObject> editor = rvaxValueForKey(self, "editor").object();
    // The class alone is not enough: without its category installed the editor would stay silent,
    // and the responder has to speak instead.
    return editing && editor && obIsKindOfClass(editor.get(), editing) &&
           RVAccessibilityIsSafeCategoryInstalled("RVWPEditingControllerAccessibility");
}

void selectAll(OBObject* self, OBSel sel, OBObject* sender) {
    // Settled before the action runs, so the answer concerns the editor that is about to receive
    // it.
    const bool announced = editorAnnouncesSelectAll(self);
    RVAccessibilitySuper<void>(category, self, sel, sender);
    if (!announced)
        RVAccessibilityPostAnnouncementNotification(self, RVAccessibilityGetPanekitLocalizedString(RVAccessibilityTextOperationActionSelectAll));
}

// The text operation an edit action is, or none.
const char* textOperationFor(OBSel action) {
    // Looked up once and then compared as selectors. An action outside these three gives null,
    // which forwardInvocation takes as nothing to announce.
    static const OBSel copy = obSel("copy:"), cut = obSel("cut:"), paste = obSel("paste:");
    if (action == copy) return RVAccessibilityTextOperationActionCopy;
    if (action == cut) return RVAccessibilityTextOperationActionCut;
    if (action == paste) return RVAccessibilityTextOperationActionPaste;
    return nullptr;
}

void forwardInvocation(OBObject* self, OBSel sel, OBInvocation* invocation) {
    // Captures this call's arguments by reference, so it must not be kept or run after
    // forwardInvocation returns. Each branch below hands it on once.
    std::function<void()> forward = [&] { RVAccessibilitySuper<void>(category, self, sel, invocation); };
    Ref<OBObject> editor = rvaxValueForKey(self, "editor").object();
    const char* operation = invocation ? textOperationFor(invocation->selector()) : nullptr;
    // An editor that does not implement the action gets no announcement; the invocation then goes
    // straight on, as it does for a null invocation or another selector.
    if (operation && editor && obRespondsToSelector(editor.get(), invocation->selector()))
        rvaxHandleTextOperationAction(self, operation, forward);
    else
        forward();
}

// Tries three sources in turn: the edited rep whose range holds the caret, the focused element of
// the canvas's focused rep, and last the responder's editingTextRep, which may be null.
Ref<OBObject> focusedElement(OBObject* self, OBSel) {
    Ref<OBObject> editor = rvaxValueForKey(self, "editor").object();
    Ref<OBObject> selection = editor ? rvaxValueForKey(editor.get(), "selection").object() : nullptr;
    OBObject* cast = rvaxTextCast("RVWPSelectionAccessibility", selection.get(), false);
    // With no editor, or a selection of another class, the location becomes OBNotFound and the
    // search through the reps is skipped.
    const uint64_t location = cast ? obSend<OBRange>(cast, obSel("rvaxRange")).location : OBNotFound;
    if (location != OBNotFound) {
        const OBValue reps = rvaxValueForKey(self, "editingTextReps");
        // Text can be spread over several reps, so each is asked about the location and the first
        // that holds it wins.
        for (const OBValue& rep : reps.array())
            if (OBObject* text = rvaxTextCast("RVWPRepAccessibility", rep.object().get());
                text && obSend<bool>(text, obSel("rvaxRepRangeContainsLocation:"), location))
                return Ref<OBObject>(text);
    }
    Ref<OBObject> icc = rvaxValueForKey(self, "p_ICC").object();
    // The canvas categories may not be linked: then the controller has no focused rep to offer.
    OBObject* canvas = RVAccessibilitySafeCategoryClassNamed("RVDInteractiveCanvasControllerAccessibility")
                           ? rvaxTextCast("RVDInteractiveCanvasControllerAccessibility", icc.get())
                           : nullptr;
    Ref<OBObject> rep = canvas ? obSend<Ref<OBObject>>(canvas, obSel("rvaxFocusedRep")) : nullptr;
    // Sent in a form that takes either kind of answer; a rep without a focused element leads to
    // the fallback below.
    Ref<OBObject> element = rep ? rvaxTextSendEither(rep.get(), "rvaxFocusedElement", "").object() : nullptr;
    return element ? element : rvaxValueForKey(self, "editingTextRep").object();
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVDTextInputResponderAccessibility);

void obRegisterRVDTextInputResponderAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("RVDTextInputResponderAccessibility", "RVDTextInputResponder");
    // Both element selectors share one function, so they cannot disagree about the focus.
    d.method("selectAll:", &selectAll)
        .method("forwardInvocation:", &forwardInvocation)
        .method("_accessibilityResponderElement", &focusedElement)
        .method("rvaxFocusedElement", &focusedElement);
    category = d.categoryClass();
}
