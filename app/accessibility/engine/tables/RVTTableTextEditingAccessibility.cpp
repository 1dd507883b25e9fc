// The table-editing side that works in text: a cell's text being edited and its
// controller, formula editing and its tokens, the table rep's context menu and
// the cell inspector. No list of this program installs them.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/canvas/RVDCanvasAccessibilitySupport.h"
#include "app/accessibility/engine/tables/RVTTableAccessibilitySupport.h"
#include "app/accessibility/engine/text/RVWPTextAccessibilitySupport.h"
#include "platform/core/OBRange.h"
#include "platform/core/OBString.h"
#include "platform/core/OBStringFormat.h"

#include <functional>
#include <limits>

namespace {

// These stay null until the registration function at the end has run. The replacement methods pass
// them to RVAccessibilitySuper to reach the behaviour they wrap, so each method must use the
// pointer of its own category.
OBClass* cellControllerCategory = nullptr;
OBClass* formulaCategory = nullptr;
OBClass* delegateCategory = nullptr;
OBClass* inspectorCategory = nullptr;
// Only the addresses of these are used, as keys for values associated with an object; the zeros
// are never read. Each key needs its own variable, or two flags would share one slot.
const char kEndingEditing = 0, kMovingReference = 0, kAllowsChoice = 0, kAccepting = 0, kAbsorbed = 0, kDidUpdateCompletion = 0;

// The cell's text controller finds its table through the editor that edits it.
Ref<OBObject> cellControllerTableRep(OBObject* self, OBSel) {
    Ref<OBObject> rep;
    rvaxTextGuarded([&] {
        Ref<OBObject> icc = rvaxValueForKey(self, "interactiveCanvasController").object();
        Ref<OBObject> editors = icc ? rvaxValueForKey(icc.get(), "editorController").object() : nullptr;
        OBClass* editorCategory = RVAccessibilitySafeCategoryClassNamed("RVTTableEditorAccessibility");
        OBClass* editorClass = obClassNamed("RVTTableEditor");
        // Without an editor controller, or with either class not found, rep stays null and the
        // caller gets no table.
        if (!editors || !editorCategory || !editorClass) return;
        Ref<OBObject> editor = obSend<Ref<OBObject>>(editors.get(), obSel("mostSpecificCurrentEditorOfClass:"), static_cast<OBClass*>(editorClass));
        if (OBObject* cast = rvaxTextCast("RVTTableEditorAccessibility", editor.get())) rep = obSend<Ref<OBObject>>(cast, obSel("rvaxTableRep"));
    });
    return rep;
}

void cellControllerEndEditing(OBObject* self, OBSel sel) {
    // Inside a block run through rvaxPerformBlockEndingEditing: this flag is set, and editing ends
    // without the notification below.
    if (__RVAccessibilityGetAssociatedBool(self, &kEndingEditing)) {
        RVAccessibilitySuper<void>(cellControllerCategory, self, sel);
        return;
    }
    // The table rep is found through the current editor, so it is fetched before editing ends. The
    // extra reference keeps the controller alive for the notification that follows.
    Ref<OBObject> keep(self), rep = cellControllerTableRep(self, {});
    RVAccessibilitySuper<void>(cellControllerCategory, self, sel);
    // The rep may be null here, so an implementer has to accept that.
    if (obRespondsToSelector(self, obSel("rvaxDidEndEditingWithTableRep:"))) obSend<void>(self, obSel("rvaxDidEndEditingWithTableRep:"), rep.get());
}

// The text being edited sits inside its cell's element.
Ref<OBObject> parentCellElement(OBObject* self, OBSel) {
    // Starting from the invalid ID means that a guarded read which sets nothing leads to the null
    // return below.
    RVTCellID cell = RVTInvalidCellID;
    rvaxTextGuarded([&] { cell = obSend<RVTCellID>(self, obSel("cellID")); });
    if (!RVTCellIDIsValid(cell)) return nullptr;
    Ref<OBObject> parent = obSend<Ref<OBObject>>(self, obSel("rvaxParentRep"));
    // Only a parent that passes the cast to the table rep category is asked for the child cell;
    // otherwise there is no container.
    OBObject* rep = parent ? rvaxTextCast("RVTTableRepAccessibility", parent.get()) : nullptr;
    return rep ? obSend<Ref<OBObject>>(rep, obSel("rvaxChildCellForCellID:"), cell) : nullptr;
}

// Formula tokens.
bool isNodeOf(const Ref<OBObject>& node, const char* className) {
    // The class is looked up by name at run time, so a null node or an unknown class answers
    // false. Subclasses of the named class match too.
    OBClass* cls = obClassNamed(className);
    return node && cls && node->obClass()->isSubclassOf(cls);
}

Ref<OBObject> expressionNode(OBObject* self) { return rvaxValueForKey(self, "expressionNode").object(); }

// Distinguishes two kinds of nothing: an empty string for blank references and function ends, and
// an empty OBValue for nodes it does not recognise.
OBValue roleDescription(OBObject* self, OBSel) {
    Ref<OBObject> node = expressionNode(self);
    if (isNodeOf(node, "RVTReferenceNode")) {
        // Tested before the range and cell cases, because a blank reference is still a reference
        // node and would otherwise be described as a cell or range.
        if (rvaxBoolValueForKey(node.get(), "isBlankForKeyboardInsertion")) return OBValue(std::string());
        return OBValue(RVAccessibilityLocalizedString(rvaxBoolValueForKey(node.get(), "isRange") ? "formula.token.range.role.description"
                                                                                                  : "formula.token.cell.role.description"));
    }
    if (isNodeOf(node, "RVTFunctionNode")) return OBValue(RVAccessibilityLocalizedString("formula.token.function.role.description"));
    if (isNodeOf(node, "RVTArgumentPlaceholderNode"))
        return OBValue(RVAccessibilityLocalizedString("formula.token.function.argument.placeholder.role.description"));
    if (isNodeOf(node, "RVTFunctionEndNode")) return OBValue(std::string());
    return OBValue();
}

std::string tokenLabel(OBObject* self, OBSel) {
    // The plain text is the fallback for each case below that has no better label.
    const std::string plain = rvaxBoundedSpokenText(rvaxValueForKey(self, "formulaPlainText").stringValue());
    Ref<OBObject> node = expressionNode(self);
    if (isNodeOf(node, "RVTReferenceNode") && rvaxBoolValueForKey(node.get(), "isBlankForKeyboardInsertion"))
        return RVAccessibilityLocalizedString("formula.token.blank.for.keyboard.insertion.title");
    if (isNodeOf(node, "RVTFunctionEndNode")) {
        Ref<OBObject> function = rvaxValueForKey(node.get(), "functionNode").object();
        std::string name = function ? rvaxBoundedSpokenText(rvaxValueForKey(function.get(), "formulaPlainText").stringValue()) : std::string();
        // A function's plain text can carry its opening parenthesis: "SUM(" becomes "SUM" before
        // it goes into the format. If nothing is left, or the function node is missing, the
        // token's own text is used.
        if (!name.empty() && name.back() == '(') name.pop_back();
        return name.empty() ? plain : obStringWithFormat(RVAccessibilityLocalizedString("formula.token.function.end.title.format"), name);
    }
    return plain;
}

// The completion text the user's typing covers: all of it with no prefix range, else the part in the range.
std::string completionPrefix(OBObject* self, OBSel) {
    const std::string text = rvaxValueForKey(self, "completionText").stringValue();
    const OBRange range = rvaxValueForKey(self, "prefixRange").structAs<OBRange>();
    // The largest signed 64-bit value as location marks the absence of a prefix range.
    if (range.location == uint64_t(std::numeric_limits<int64_t>::max())) return text;
    // The range is applied to UTF-16 units, so the text is converted first; using it on UTF-8
    // bytes would cut non-ASCII text in the wrong place.
    const std::u16string wide = obUTF16String(text);
    if (range.location + range.length > wide.size()) rvaxCanvasReport("Completion token's prefix range property is bogus.");
    // A range past the end is reported and then clamped. For "AVERAGE", location 0 and length 3
    // give "AVE", while location 5 and length 4 give "GE", since only two units remain. Clamping
    // the start also keeps substr from throwing.
    const size_t start = std::min<size_t>(range.location, wide.size());
    return obUTF8String(wide.substr(start, std::min<size_t>(range.length, wide.size() - start)));
}

// Formula editing.
Ref<OBObject> formulaTableRep(OBObject* self, OBSel) {
    // Unlike the cell controller, a formula controller reaches its table directly through its own
    // cell editor. Null when there is no editor.
    Ref<OBObject> editor = rvaxValueForKey(self, "formulaCellEditor").object();
    return editor ? rvaxReadAs(editor.get(), "tableRep", "RVTTableRepAccessibility") : nullptr;
}

void formulaAcceptTypedText(OBObject* self, OBSel sel, OBObject* text) {
    // A nested call goes straight through, so it neither clears the flag nor drops the absorbed
    // text that the outer call still needs.
    if (__RVAccessibilityGetAssociatedBool(self, &kAccepting)) {
        RVAccessibilitySuper<void>(formulaCategory, self, sel, text);
        return;
    }
    // While this flag is set, formulaSetSelection may record the token being typed over, and
    // formulaSetAutocompletionText may then report it. The text is cleared before and after, so
    // nothing carries over from one typing step to the next.
    __RVAccessibilitySetAssociatedBool(self, &kAccepting, true);
    __RVAccessibilitySetAssociatedCopiedObject(self, &kAbsorbed, OBValue());
    RVAccessibilitySuper<void>(formulaCategory, self, sel, text);
    __RVAccessibilitySetAssociatedBool(self, &kAccepting, false);
    __RVAccessibilitySetAssociatedCopiedObject(self, &kAbsorbed, OBValue());
}

void formulaDidSelectChoice(OBObject* self, OBSel sel, OBObject* choice) {
    // The choice is applied first, so the token sent afterwards is read with the new choice in
    // place.
    RVAccessibilitySuper<void>(formulaCategory, self, sel, choice);
    // The flag is raised around Tab and arrow keys, so a choice selected outside such a block is
    // not announced.
    if (__RVAccessibilityGetAssociatedBool(self, &kAllowsChoice) &&
        obRespondsToSelector(self, obSel("rvaxDidUpdateSelectedChoiceForCompletionToken:")))
        obSend<void>(self, obSel("rvaxDidUpdateSelectedChoiceForCompletionToken:"), obSend<Ref<OBObject>>(self, obSel("rvaxCompletionToken")).get());
}

void formulaInsertTab(OBObject* self, OBSel sel, OBObject* sender) {
    // Serves two tab selectors. Passing sel on makes each call reach the original of the selector
    // that was actually sent.
    rvaxPerformWithAssociatedFlag(self, &kAllowsChoice, [&] { RVAccessibilitySuper<void>(formulaCategory, self, sel, sender); });
}

// --- Typing, arrows, completion and keyboard references in a formula -----------------------------

Ref<OBObject> completionTokenOf(OBObject* self) { return obSend<Ref<OBObject>>(self, obSel("rvaxCompletionToken")); }

// An extras operation the controller answers (the layer above implements them), with the completion token.
void tellAboutCompletionToken(OBObject* self, const char* selector) {
    // The token is fetched at the moment of sending, not earlier, and may be null.
    if (obRespondsToSelector(self, obSel(selector))) obSend<void>(self, obSel(selector), completionTokenOf(self).get());
}

void performAffectingTextSelection(OBObject* self, const std::function<void()>& block) {
    static const OBSel sel = obSel("rvaxPerformBlockAffectingTextSelection:");
    // With the extras present the block is handed over for them to run; without them it runs here,
    // so the change itself still happens.
    if (obRespondsToSelector(self, sel)) obSend<void>(self, sel, block);
    else block();
}

std::string absorbedText(OBObject* self) { return __RVAccessibilityGetAssociatedValue(self, &kAbsorbed).stringValue(); }
void setAbsorbedText(OBObject* self, std::string text) {
    // Empty text is stored as no value, so an empty result from absorbedText means that no token
    // is waiting to be absorbed.
    __RVAccessibilitySetAssociatedCopiedObject(self, &kAbsorbed, text.empty() ? OBValue() : OBValue(std::move(text)));
}

Ref<OBObject> keyboardReferenceToken(OBObject* self) { return rvaxReadAs(self, "mKeyboardReferenceToken", "RVTWPTokenAttachmentAccessibility"); }

// The token the keyboard moves is marked while it moves; the one it leaves is not.
void performAffectingKeyboardReferenceToken(OBObject* self, OBSel, std::function<void()> block) {
    if (!block) return;
    // Holding a reference lets the old token be unmarked even if the block makes the controller
    // let go of it.
    Ref<OBObject> before = keyboardReferenceToken(self);
    block();
    Ref<OBObject> after = keyboardReferenceToken(self);
    // Starting a reference goes from null to a token, which gets marked; ending one goes from a
    // token to null, which gets unmarked. A move that keeps the same token sends nothing.
    if (before == after) return;
    static const OBSel moving = obSel("rvaxSetMovingReferenceToken:");
    if (before) obSend<void>(before.get(), moving, false);
    if (after) obSend<void>(after.get(), moving, true);
}

GFRect firstRectForRange(OBObject* self, OBSel, Ref<OBObject> range) {
    // The zero rect is what callers get if the guarded call yields no value.
    GFRect r = GFRectZero;
    rvaxTextGuarded([&] { r = obSendBoxed(self, obSel("firstRectForRange:"), {OBValue(range)}).structAs<GFRect>(); });
    return r;
}

void formulaArrowKey(OBObject* self, OBSel sel, uint64_t direction, uint64_t modifiers) {
    Ref<OBObject> choices = rvaxValueForKey(self, "typingChoicesController").object();
    // True only when a choices controller exists, as the registered method checks for it, so
    // choices can be used below whenever this is set.
    const bool choosing = obSend<bool>(self, obSel("rvaxHasMultipleAutocompletionChoices"));
    // Taken before the key is handled, for comparison afterwards. With index 3 before and 3 after,
    // the key moved nothing and the failure is reported; with 4 after, formulaDidSelectChoice
    // covers the news.
    const uint64_t before = choosing ? rvaxUnsignedIntegerValueForKey(choices.get(), "selectedChoiceIndex") : OBNotFound;
    rvaxPerformWithAssociatedFlag(self, &kAllowsChoice, [&] { RVAccessibilitySuper<void>(formulaCategory, self, sel, direction, modifiers); });
    // The list did not move (its end, say): the layer above says so.
    if (choosing && rvaxUnsignedIntegerValueForKey(choices.get(), "selectedChoiceIndex") == before)
        tellAboutCompletionToken(self, "rvaxDidFailUpdatingSelectedChoiceForCompletionToken:");
}

void formulaEndInsertingKeyboardReference(OBObject* self, OBSel sel, bool leavingActive) {
    // Read before the original runs, since ending the insertion can clear the controller's token
    // while its node is still needed below.
    Ref<OBObject> token = rvaxValueForKey(self, "mKeyboardReferenceToken").object();
    // The text selection wrapper goes outside and the token wrapper inside, so the moving marks
    // are updated while the selection change is still in progress.
    performAffectingTextSelection(self, [&] {
        performAffectingKeyboardReferenceToken(self, {}, [&] { RVAccessibilitySuper<void>(formulaCategory, self, sel, leavingActive); });
    });
    Ref<OBObject> node = token ? expressionNode(token.get()) : nullptr;
    static const OBSel deleted = obSel("rvaxDidDeleteBlankReferenceTokenForKeyboardInsertion");
    // The blank state is read after the insertion has ended, so a reference filled in by then is
    // not reported as deleted.
    if (node && rvaxBoolValueForKey(node.get(), "isBlankForKeyboardInsertion") && obRespondsToSelector(self, deleted))
        obSend<void>(self, deleted);
}

void formulaModifyKeyboardReference(OBObject* self, OBSel sel, uint64_t direction, uint64_t modifiers) {
    // Wrapped because a move may replace the token, in which case the mark has to pass from the
    // old one to the new.
    performAffectingKeyboardReferenceToken(self, {}, [&] { RVAccessibilitySuper<void>(formulaCategory, self, sel, direction, modifiers); });
}

void formulaStartInsertingKeyboardReference(OBObject* self, OBSel sel) {
    performAffectingKeyboardReferenceToken(self, {}, [&] { RVAccessibilitySuper<void>(formulaCategory, self, sel); });
}

// A completion replacing the token just typed over says which token it absorbs; its text is then
// announced once the main queue runs (one announcement however many updates come before).
void formulaSetAutocompletionText(OBObject* self, OBSel sel, std::string text, OBRange prefix) {
    const std::string absorbed = absorbedText(self);
    // Captures its arguments by reference, so it has to run before this function returns.
    auto own = [&] { RVAccessibilitySuper<void>(formulaCategory, self, sel, text, prefix); };
    if (!absorbed.empty()) {
        // Sent before the update, while the text of the token about to disappear can still be
        // announced.
        if (obRespondsToSelector(self, obSel("rvaxWillAbsorbePreviousFormulaTokenWithText:")))
            obSend<void>(self, obSel("rvaxWillAbsorbePreviousFormulaTokenWithText:"), absorbed);
        // Cleared before the update runs, so a later completion does not report the same token
        // again.
        setAbsorbedText(self, {});
        performAffectingTextSelection(self, own);
    } else {
        own();
    }
    static const OBSel updated = obSel("rvaxDidUpdateAutocompletionTextForToken:");
    // Of three updates arriving before the main queue runs, the first sets the flag and queues the
    // block, and the other two stop here. The single announcement then reads the token as the last
    // update left it.
    if (__RVAccessibilityGetAssociatedBool(self, &kDidUpdateCompletion) || !obRespondsToSelector(self, updated)) return;
    __RVAccessibilitySetAssociatedBool(self, &kDidUpdateCompletion, true);
    // Keeps the controller alive until the queued block has run.
    Ref<OBObject> keep(self);
    RVAccessibilityPerformBlockAsynchronouslyOnMainThread([keep] {
        tellAboutCompletionToken(keep.get(), "rvaxDidUpdateAutocompletionTextForToken:");
        // Lowered only after the announcement, so an update made while announcing does not queue
        // another.
        __RVAccessibilitySetAssociatedBool(keep.get(), &kDidUpdateCompletion, false);
    });
}

// Typing over a token selects it first: its text is kept for the completion that absorbs it.
void formulaSetSelection(OBObject* self, OBSel sel, OBObject* selection, uint64_t flags) {
    // Applies only within acceptTypedText:, and only until a token has been recorded, so the first
    // one wins.
    if (__RVAccessibilityGetAssociatedBool(self, &kAccepting) && absorbedText(self).empty()) {
        OBObject* next = rvaxTextCast("RVWPSelectionAccessibility", selection);
        const OBRange to = next ? obSend<OBRange>(next, obSel("rvaxRange")) : OBInvalidRange;
        const OBRange caret = obSend<OBRange>(self, obSel("rvaxSelectedTextRange"));
        // Recognises the selection of exactly the one character before the caret. With the caret
        // at 5 and nothing selected, a new selection at 4 of length 1 matches, as 4 + 1 is 5. A
        // token occupies one character as an attachment.
        if (!to.isNotFound() && to.length == 1 && caret.length == 0 && caret.location == to.location + 1) {
            Ref<OBObject> rep = obSend<Ref<OBObject>>(self, obSel("rvaxEditingRepWithCaret"));
            // The storage of the rep holding the caret is preferred; the controller's own is used
            // only when there is no such rep.
            Ref<OBObject> storage = rep ? obSend<Ref<OBObject>>(rep.get(), obSel("rvaxStorage")) : obSend<Ref<OBObject>>(self, obSel("rvaxStorage"));
            Ref<OBObject> attachment = storage ? obSend<Ref<OBObject>>(storage.get(), obSel("rvaxAttachmentOrFootnoteAtCharIndex:"), to.location) : nullptr;
            // Other attachments fail this cast and leave the absorbed text empty.
            if (OBObject* token = rvaxTextCast("RVTWPTokenAttachmentAccessibility", attachment.get(), false))
                setAbsorbedText(self, obSend<std::string>(token, obSel("rvaxFormulaPlainText")));
        }
    }
    // Runs last because the checks above compare the new selection with the caret as it was
    // before.
    RVAccessibilitySuper<void>(formulaCategory, self, sel, selection, flags);
}

// The key is a template argument, so each flag gets a plain function that can be registered
// without capturing anything.
template <const char* Key>
bool flag(OBObject* self, OBSel) { return __RVAccessibilityGetAssociatedBool(self, Key); }
template <const char* Key>
void setFlag(OBObject* self, OBSel, bool on) { __RVAccessibilitySetAssociatedBool(self, Key, on); }

}  // namespace

OB_REGISTERS_FN(obRegisterRVTTableTextEditingAccessibility);

void obRegisterRVTTableTextEditingAccessibility(OBRegistry& r) {
    // These methods are optional, which is why each is sent only after asking whether the object
    // responds. The names must match the strings used when sending, including the spelling
    // "Absorbe".
    r.protocol("RVTTableCellTextEditingControllerAccessibilityExtras").optional<void(OBObject*)>("rvaxDidEndEditingWithTableRep:");
    r.protocol("RVTFormulaTextEditingControllerAccessibilityExtras")
        .optional<void(std::string)>("rvaxWillAbsorbePreviousFormulaTokenWithText:")
        .optional<void(OBObject*)>("rvaxDidUpdateAutocompletionTextForToken:")
        .optional<void(OBObject*)>("rvaxDidUpdateSelectedChoiceForCompletionToken:")
        .optional<void(OBObject*)>("rvaxDidFailUpdatingSelectedChoiceForCompletionToken:")
        .optional<void()>("rvaxDidDeleteBlankReferenceTokenForKeyboardInsertion");
    // Both text controllers build on the first base, and the token and equals attachments on the
    // second.
    const std::string editingBase = rvaxTextBaseCategoryName("RVWPEditingControllerAccessibility");
    const std::string attachmentBase = rvaxTextBaseCategoryName("RVWPAttachmentAccessibility");

    // The flag accessors and the block method work on the same key that cellControllerEndEditing
    // tests, so setting it by either route silences the notification.
    RVAccessibilitySafeCategoryDefinition cell("RVTTableCellTextEditingControllerAccessibility", "RVTTableCellTextEditingController", editingBase);
    cell.adopts("RVTTableCellTextEditingControllerAccessibilityExtras")
        .method("_rvaxIsPerformingBlockEndingEditing", +[](OBObject* self, OBSel) { return __RVAccessibilityGetAssociatedBool(self, &kEndingEditing); })
        .method("_rvaxSetPerformingBlockEndingEditing:",
                +[](OBObject* self, OBSel, bool v) { __RVAccessibilitySetAssociatedBool(self, &kEndingEditing, v); })
        .method("rvaxTableRep", &cellControllerTableRep)
        .method("rvaxPerformBlockEndingEditing:", +[](OBObject* self, OBSel, std::function<void()> b) { rvaxPerformWithAssociatedFlag(self, &kEndingEditing, b); })
        .method("endEditing", &cellControllerEndEditing);
    // Has to be set before endEditing is called on a controller, as the replacement passes it on
    // to reach the original.
    cellControllerCategory = cell.categoryClass();

    // The same function answers for the parent cell element and for the accessibility container,
    // so the two cannot disagree.
    RVAccessibilitySafeCategoryDefinition("RVTTableCellTextEditingRepAccessibility", "RVTTableCellTextEditingRep",
                                          rvaxTextBaseCategoryName("RVWPRepAccessibility"))
        .method("rvaxParentTableCellElement", &parentCellElement)
        .method("accessibilityContainer", &parentCellElement)
        .method("rvaxNeedsTextEntryTrait", +[](OBObject*, OBSel) { return true; });

    // The underscored accessors share their keys with the functions above, so a value set through
    // a selector changes how those functions behave.
    RVAccessibilitySafeCategoryDefinition formula("RVTFormulaTextEditingControllerAccessibility", "RVTFormulaTextEditingController", editingBase);
    formula.adopts("RVTFormulaTextEditingControllerAccessibilityExtras")
        .method("rvaxTableRep", &formulaTableRep)
        .method("rvaxCompletionToken", +[](OBObject* self, OBSel) { return rvaxReadAs(self, "completionToken", "RVTCompletionTokenAccessibility"); })
        .method("rvaxHasMultipleAutocompletionChoices", +[](OBObject* self, OBSel) {
            // One choice is not enough: arrow keys then have no list to move through, and
            // formulaArrowKey skips its comparison.
            Ref<OBObject> choices = rvaxValueForKey(self, "typingChoicesController").object();
            return rvaxBoolValueForKey(self, "isAutocompleting") && choices &&
                   rvaxUnsignedIntegerValueForKey(choices.get(), "countChoicesForCurrentDisplay") > 1;
        })
        .method("_rvaxPerformBlockAllowingDidUpdateSelectedChoiceForCompletionToken:",
                +[](OBObject* self, OBSel, std::function<void()> b) { rvaxPerformWithAssociatedFlag(self, &kAllowsChoice, b); })
        .method("acceptTypedText:", &formulaAcceptTypedText)
        .method("didSelectChoice:", &formulaDidSelectChoice)
        .method("insertTabIgnoringFieldEditor:", &formulaInsertTab)
        .method("p_insertTab:", &formulaInsertTab)
        .method("_rvaxDidUpdateAutocompletionText", &flag<&kDidUpdateCompletion>)
        .method("_rvaxSetDidUpdateAutocompletionText:", &setFlag<&kDidUpdateCompletion>)
        .method("_rvaxIsAcceptingTypedText", &flag<&kAccepting>)
        .method("_rvaxSetAcceptingTypedText:", &setFlag<&kAccepting>)
        .method("_rvaxFormulaPlainTextOfAbsorbedToken", +[](OBObject* self, OBSel) { return absorbedText(self); })
        .method("_rvaxSetFormulaPlainTextOfAbsorbedToken:", +[](OBObject* self, OBSel, std::string text) { setAbsorbedText(self, std::move(text)); })
        .method("_rvaxAllowsDidUpdateSelectedChoiceForCompletionToken", &flag<&kAllowsChoice>)
        .method("_rvaxSetAllowsDidUpdateSelectedChoiceForCompletionToken:", &setFlag<&kAllowsChoice>)
        .method("rvaxFirstRectForRange:", &firstRectForRange)
        .method("rvaxPerformBlockAffectingKeyboardReferenceToken:", &performAffectingKeyboardReferenceToken)
        .method("arrowKeyReceivedInDirection:withModifierKeys:", &formulaArrowKey)
        .method("endInsertingKeyboardReferenceLeavingActive:", &formulaEndInsertingKeyboardReference)
        .method("p_modifyKeyboardReferenceInDirection:withModifierKeys:", &formulaModifyKeyboardReference)
        .method("p_startInsertingKeyboardReference", &formulaStartInsertingKeyboardReference)
        .method("setAutocompletionText:prefixRange:", &formulaSetAutocompletionText)
        .method("setSelection:withFlags:", &formulaSetSelection);
    formulaCategory = formula.categoryClass();

    RVAccessibilitySafeCategoryDefinition("RVTFormulaInteractiveCanvasControllerAccessibility", "RVTFormulaInteractiveCanvasController",
                                          "RVDInteractiveCanvasControllerAccessibility")
        .method("rvaxFormulaEditingTextRep", +[](OBObject* self, OBSel) { return rvaxValueForKey(self, "p_formulaEditingTextRep").object(); });

    RVAccessibilitySafeCategoryDefinition("RVTWPTokenAttachmentAccessibility", "RVTWPTokenAttachment", attachmentBase)
        .method("rvaxIsMovingReferenceToken", +[](OBObject* self, OBSel) { return __RVAccessibilityGetAssociatedBool(self, &kMovingReference); })
        .method("rvaxSetMovingReferenceToken:", +[](OBObject* self, OBSel, bool v) { __RVAccessibilitySetAssociatedBool(self, &kMovingReference, v); })
        .method("_rvaxExpressionNode", +[](OBObject* self, OBSel) { return expressionNode(self); })
        .method("_rvaxReferenceNode", +[](OBObject* self, OBSel) {
            // A token for a function or any other node gives null here, whereas
            // _rvaxExpressionNode returns the node whatever its class.
            Ref<OBObject> node = expressionNode(self);
            return isNodeOf(node, "RVTReferenceNode") ? node : nullptr;
        })
        .method("rvaxFormulaPlainText", +[](OBObject* self, OBSel) { return rvaxValueForKey(self, "formulaPlainText").stringValue(); })
        .method("rvaxRoleDescription", &roleDescription)
        .method("rvaxLabel", &tokenLabel)
        .method("rvaxReferencedCells", +[](OBObject*, OBSel) { return Ref<OBObject>(); })
        .method("rvaxHasMenu", +[](OBObject* self, OBSel) { return rvaxBoolValueForKey(self, "hasMenu"); })
        .method("rvaxMenuFrame", +[](OBObject* self, OBSel) { return rvaxValueForKey(self, "menuRect").structAs<GFRect>(); });
    // Based on the token category defined just above, so completion tokens also answer its label,
    // role and menu methods.
    RVAccessibilitySafeCategoryDefinition("RVTCompletionTokenAccessibility", "RVTCompletionToken", "RVTWPTokenAttachmentAccessibility")
        .method("rvaxCompletionText", +[](OBObject* self, OBSel) { return rvaxValueForKey(self, "completionText").stringValue(); })
        .method("rvaxCompletionPrefixText", &completionPrefix);
    // Sits directly on the attachment base, so it takes its spoken text from a fixed localized
    // title and not from an expression node.
    RVAccessibilitySafeCategoryDefinition("RVTFormulaEqualsTokenAttachmentAccessibility", "RVTFormulaEqualsTokenAttachment", attachmentBase)
        .method("rvaxStringRepresentation", +[](OBObject*, OBSel) { return RVAccessibilityLocalizedString("formula.equals.token.title"); });

    RVAccessibilitySafeCategoryDefinition delegate("RVTVynTableRepDelegateAccessibility", "RVTVynTableRepDelegate");
    // The lambda reads delegateCategory when the menu is requested, which is why it may be
    // assigned after this definition.
    delegate.method("p_showContextMenuAtPoint:", +[](OBObject* self, OBSel sel, GFPoint point) {
        OBClass* menus = obClassNamed("UXMenuController");
        Ref<OBObject> menu = menus ? obSend<Ref<OBObject>>(menus, obSel("sharedMenuController")) : nullptr;
        // Refers to locals of this call, so it must not be kept beyond it. It is shown through the
        // menu controller when that offers the wrapping method and directly otherwise, so the menu
        // request is passed on in both cases.
        std::function<void()> show = [&] { RVAccessibilitySuper<void>(delegateCategory, self, sel, point); };
        if (menu && obRespondsToSelector(menu.get(), obSel("rvaxPerformBlockPreventingMakingVisible:")))
            obSend<void>(menu.get(), obSel("rvaxPerformBlockPreventingMakingVisible:"), show);
        else
            show();
    });
    delegateCategory = delegate.categoryClass();

    RVAccessibilitySafeCategoryDefinition inspector("RVTTableCellInspectorControllerAccessibility", "RVTTableCellInspectorController");
    inspector.method("textPropertiesCell", +[](OBObject* self, OBSel sel) {
        Ref<OBObject> cell = RVAccessibilitySuper<Ref<OBObject>>(inspectorCategory, self, sel);
        // If the original returns null or a cell without the expected segmented control, no
        // descriptions are set and the result goes back as it came.
        Ref<OBObject> segmented = cell ? rvaxCastAs(cell.get(), "RVDSegmentedControlTableViewCellAccessibility") : nullptr;
        Ref<OBObject> control = segmented ? obSend<Ref<OBObject>>(segmented.get(), obSel("rvaxSegmentedControl")) : nullptr;
        // The descriptions form an ordered list, so their sequence matters when segments are added
        // or moved.
        if (control)
            obSend<void>(control.get(), obSel("rvaxSetSegmentDescriptions:"),
                         OBArray{OBValue(RVAccessibilityLocalizedString("bold")), OBValue(RVAccessibilityLocalizedString("italic")),
                                 OBValue(RVAccessibilityLocalizedString("underline")), OBValue(RVAccessibilityLocalizedString("strikethrough"))});
        return cell;
    });
    // Needed by textPropertiesCell, which first gets its cell from the original through this
    // pointer.
    inspectorCategory = inspector.categoryClass();
}
