// The textbook's canvas controller for the screen reader: the current page, links followed
// through the book's own link path, glossary links told from other links, pressable reps
// pressed, and the responder element the reader should land on.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "app/accessibility/engine/text/RVWPTextAccessibilitySupport.h"
#include "app/accessibility/textbook/canvas/HXAXCanvasSupport.h"
#include "platform/core/OBBoxing.h"
#include "platform/core/OBRange.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/accessibility/UXAccessibility.h"

namespace {

// Set once the category is registered; responderElement hands it to RVAccessibilitySuperOr to
// reach the base's answer.
OBClass* category = nullptr;
// Only the addresses of these two serve, as keys for the values attached to a controller. Their
// contents are never read, so both can be 0, but they must stay separate variables or the two
// values would share a key.
const char kFilterTopLevelReps = 0, kResponderElement = 0;

Ref<OBObject> documentNavigator(OBObject* self, OBSel) {
    Ref<OBObject> navigator = rvaxValueForKey(self, "documentNavigator").object();
    // The navigator's own category once the model layer brings one; until then the navigator itself.
    if (!navigator || !obClassNamed("HXDocumentNavigatorAccessibility")) return navigator;
    return Ref<OBObject>(rvaxTextCast("HXDocumentNavigatorAccessibility", navigator.get()));
}

// Prefers the page index from the navigator's own category and falls back to the plain key when
// that selector is absent. Without a navigator the answer is OBNotFound, which callers must test
// for, since 0 is an index like any other.
uint64_t currentAbsolutePageIndex(OBObject* self, OBSel) {
    Ref<OBObject> navigator = obSend<Ref<OBObject>>(self, obSel("hxaxDocumentNavigator"));
    if (!navigator) return OBNotFound;
    static const OBSel own = obSel("hxaxCurrentAbsolutePageIndex");
    if (obRespondsToSelector(navigator.get(), own)) return obSend<uint64_t>(navigator.get(), own);
    return rvaxUnsignedIntegerValueForKey(navigator.get(), "currentAbsolutePageIndex");
}

// The delegate is cast to the document view controller, and representsGlossaryTerm gives up when
// this answer is null.
Ref<OBObject> documentViewController(OBObject* self, OBSel) {
    Ref<OBObject> owner = obSend<Ref<OBObject>>(self, obSel("rvaxDelegate"));
    return Ref<OBObject>(hxaxCastToCategoryOrTarget("HXDocumentViewControllerAccessibility", "HXDocumentViewController", owner.get()));
}

// Through the book's own link handling: in-book targets, glossary pop-overs, the app's URL handling.
void handleHyperlink(OBObject* self, OBSel, OBObject* field, OBObject* rep) {
    // The field and the rep are boxed as OBValue for the send, which runs inside the guard as the
    // other calls into the book's own code here do.
    rvaxTextGuarded([&] { obSendBoxed(self, obSel("handleHyperlink:hitRep:"), {OBValue(Ref<OBObject>(field)), OBValue(Ref<OBObject>(rep))}); });
}

// Turns the field into its link, the link into an anchor, and asks whether the anchor is a
// glossary entry. The controller resolves the link but the document view controller resolves the
// anchor, so without the latter the answer is false.
bool representsGlossaryTerm(OBObject* self, OBSel, OBObject* field) {
    Ref<OBObject> documents = obSend<Ref<OBObject>>(self, obSel("hxaxDocumentViewController"));
    if (!documents || !field) return false;
    // Set only by the last step of the block below, so each early way out leaves the answer false.
    bool glossary = false;
    rvaxTextGuarded([&] {
        Ref<OBObject> link = obSendBoxed(self, obSel("linkForHyperlinkField:"), {OBValue(Ref<OBObject>(field))}).object();
        if (!link) return;
        Ref<OBObject> anchor = obSendBoxed(documents.get(), obSel("anchorFromLink:"), {OBValue(link)}).object();
        OBClass* entry = obClassNamed("HXModelGlossaryEntryAnchor");
        glossary = anchor && entry && obIsKindOfClass(anchor.get(), entry);
    });
    return glossary;
}

void pressableRepWasPressed(OBObject* self, OBSel, OBObject* rep) {
    if (!rep) return;
    // The check only reports. A rep that does not conform is still sent on as pressed, with
    // validation on or off.
    if (RVAccessibilityShouldPerformValidationChecks() && !obConformsToProtocol(rep, "HXWPressableRep"))
        RVAccessibilityReportAfterLaunch("You should not call this method for a rep that does not conform to the HXWPressableRep protocol!");
    // The point is taken from the rep itself, so a caller passes the rep alone.
    const GFPoint point = UXAccessibility::activationPoint(rep);
    rvaxTextGuarded([&] { obSendBoxed(self, obSel("pressableRepWasPressed:atPoint:"), {OBValue(Ref<OBObject>(rep)), obBox(point)}); });
}

// Searches the canvas's reps in order and returns the first body whose storage is this very
// object; an equal text in another storage does not match. The cost grows with the number of reps,
// and null means no canvas, no storage or no match.
Ref<OBObject> bodyRepForStorage(OBObject* self, OBSel, OBObject* storage) {
    Ref<OBObject> canvas = obSend<Ref<OBObject>>(self, obSel("rvaxCanvas"));
    if (!canvas || !storage) return nullptr;
    for (const Ref<OBObject>& rep : obSend<std::vector<Ref<OBObject>>>(canvas.get(), obSel("rvaxAllReps"))) {
        OBObject* body = hxaxCastToCategoryOrTarget("HXBodyRepAccessibility", "HXBodyRep", rep.get());
        // Storage is asked of the cast body, but the rep from the list is what is returned.
        if (body && obSend<Ref<OBObject>>(body, obSel("rvaxStorage")).get() == storage) return rep;
    }
    return nullptr;
}

Ref<OBObject> responderElement(OBObject* self, OBSel sel) {
    // An element set through hxaxSetCurrentResponderElement: comes first. Setting null clears it,
    // and the base's answer is used again.
    if (Ref<OBObject> current = __RVAccessibilityGetAssociatedObject(self, &kResponderElement)) return current;
    return RVAccessibilitySuperOr<Ref<OBObject>>(nullptr, category, self, sel);
}

// Speak selection: the text of the editor's selected range, trimmed; none for an empty or missing range.
std::string quickSpeakContent(OBObject* self, OBSel) {
    Ref<OBObject> editors = rvaxValueForKey(self, "editorController").object();
    Ref<OBObject> editor = editors ? rvaxValueForKey(editors.get(), "textInputEditor").object() : nullptr;
    OBClass* textEditor = obClassNamed("RVWPEditingController");
    // The editor may be of another kind, such as one with no text. Only a text editing controller
    // has its selection and storage read below.
    if (!editor || !textEditor || !obIsKindOfClass(editor.get(), textEditor)) return {};
    Ref<OBObject> selection = rvaxValueForKey(editor.get(), "selection").object();
    // A selection that is not a range is turned away before its range is read.
    if (!selection || !rvaxBoolValueForKey(selection.get(), "isRange")) return {};
    const OBRange range = rvaxRangeValueForKey(selection.get(), "range");
    // A caret has length 0, so {12, 0} gives nothing. OBNotFound in either field marks a missing
    // range and must not reach the storage.
    if (range.location == OBNotFound || range.length == 0 || range.length == OBNotFound) return {};
    Ref<OBObject> storage = rvaxValueForKey(editor.get(), "storage").object();
    if (!storage) return {};
    static const OBSel equivalent = obSel("stringEquivalentFromRange:"), plain = obSel("substringWithRange:");
    std::string text;
    rvaxTextGuarded([&] {
        // The string equivalent is preferred over the raw substring where the storage offers both.
        // If it offers neither, text stays empty and the trimming below returns an empty string.
        if (obRespondsToSelector(storage.get(), equivalent)) text = obSend<std::string>(storage.get(), equivalent, range);
        else if (obRespondsToSelector(storage.get(), plain)) text = obSend<std::string>(storage.get(), plain, range);
    });
    const char* space = " \t\r\n\f\v";
    const size_t first = text.find_first_not_of(space);
    // Text made only of white space leaves here; without this, substr would be given npos as its
    // start and throw.
    if (first == std::string::npos) return {};
    // For " gamma " the first kept character is at 1 and the last at 5, so the length is 5 - 1 + 1
    // = 5. The + 1 is there because both ends are kept.
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// The text is fetched last, so the walk through editor, selection and storage is skipped when
// quick speak is off or the pause bubble is due.
bool shouldShowSpeakBubble(OBObject* self, OBSel) {
    return RVAccessibility::sharedInstance()->isQuickSpeakEnabled() && !rvaxBoolValueForKey(self, "_accessibilityShouldShowPauseBubble") &&
           !quickSpeakContent(self, {}).empty();
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXInteractiveCanvasControllerAccessibility);
void obRegisterHXRVDInteractiveCanvasControllerAccessibility(OBRegistry&);

void obRegisterHXInteractiveCanvasControllerAccessibility(OBRegistry& r) {
    obRegisterHXRVDInteractiveCanvasControllerAccessibility(r);  // the base first
    RVAccessibilitySafeCategoryDefinition d("HXInteractiveCanvasControllerAccessibility", "HXInteractiveCanvasController",
                                            "HXRVDInteractiveCanvasControllerAccessibility");
    // Both quick-speak selectors share quickSpeakContent, and the speakable and bubble answers
    // test that same text, so a change to its trimming or its limits moves all of them together.
    d.method("hxaxDocumentNavigator", &documentNavigator)
        .method("hxaxCurrentAbsolutePageIndex", &currentAbsolutePageIndex)
        .method("hxaxDocumentViewController", &documentViewController)
        .method("hxaxHandleHyperlink:hitRep:", &handleHyperlink)
        .method("hxaxHyperlinkFieldRepresentsAGlossaryTerm:", &representsGlossaryTerm)
        .method("hxaxPressableRepWasPressedAtActivationPoint:", &pressableRepWasPressed)
        .method("hxaxBodyRepForStorage:", &bodyRepForStorage)
        .method("hxaxShouldFilterTopLevelRepsForHitTesting",
                +[](OBObject* self, OBSel) { return __RVAccessibilityGetAssociatedBool(self, &kFilterTopLevelReps); })
        .method("hxaxSetShouldFilterTopLevelRepsForHitTesting:",
                +[](OBObject* self, OBSel, bool on) { __RVAccessibilitySetAssociatedBool(self, &kFilterTopLevelReps, on); })
        .method("hxaxCurrentResponderElement",
                +[](OBObject* self, OBSel) { return __RVAccessibilityGetAssociatedObject(self, &kResponderElement); })
        .method("hxaxSetCurrentResponderElement:",
                +[](OBObject* self, OBSel, OBObject* element) { __RVAccessibilitySetAssociatedObject(self, &kResponderElement, element); })
        .method("_accessibilityResponderElement", &responderElement)
        .method("_axQuickSpeakContent", &quickSpeakContent)
        .method("_accessibilitySpeakSelectionTextInputResponder",
                +[](OBObject* self, OBSel) { return rvaxValueForKey(self, "mTextInputResponder").object(); })
        .method("_accessibilityQuickSpeakContent", &quickSpeakContent)
        .method("_accessibilityQuickSpeakContentIsSpeakable", +[](OBObject* self, OBSel) { return !quickSpeakContent(self, {}).empty(); })
        .method("_accessibilityShouldShowSpeakBubble", &shouldShowSpeakBubble);
    category = d.categoryClass();
}
