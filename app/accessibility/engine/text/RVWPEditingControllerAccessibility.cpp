// Editing heard and operable: formatting toggles, list labels of new
// paragraphs, cut, copy, paste and select-all are announced; value-changed and
// selection-changed notifications follow the engine's changes; the screen
// reader sets the selection and replaces or inserts text through guarded
// calls; the edit menu shows only when the user asks for a submenu; a word with
// no definition is said so instead of opening an empty dictionary.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/OBObject+RVAccessibility_Vyn.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilityEditMenuController.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "app/accessibility/engine/text/RVWPTextAccessibilitySupport.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBStringFormat.h"
#include "platform/frameworks/rvreading/storage/RVWPSelection.h"
#include "platform/frameworks/rvreading/storage/RVWPSmartField.h"
#include "platform/ui/UXMenuController.h"
#include "platform/ui/UXReferenceLibraryViewController.h"
#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibilityAttributedString.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"

namespace {

// Set at the end of registration; super() and setSelection's callers rely on the category being
// installed, and super() needs this class to find the engine's implementation.
OBClass* category = nullptr;
// Its address keys a flag kept on each controller. While the flag is up, selectionChanged lets the
// engine work but posts nothing.
const char kSkipSelectionChanged = 0;
constexpr int32_t kHyperlinkFieldKind = 6;

bool screenReaderRunning() { return UXAccessibilityStatus::isScreenReaderRunning(); }
OBProtocol* extras() { return obProtocolNamed("RVWPEditingControllerAccessibilityExtras"); }

// Runs the engine's implementation where there is one. An override whose class lacks the method
// still does its own part.
template <class... A>
void super(OBObject* self, OBSel sel, A... args) {
    if (RVAccessibilitySuperResponds(category, sel)) RVAccessibilitySuper(category, self, sel, args...);
}

// Both go through the accessors registered below, which cast the engine's value; either can answer
// null, and callers test for that.
Ref<OBObject> storageOf(OBObject* self) { return obSend<Ref<OBObject>>(self, obSel("rvaxStorage")); }
Ref<OBObject> selectionOf(OBObject* self) { return obSend<Ref<OBObject>>(self, obSel("rvaxSelection")); }

// The controller adopts the protocol at registration and supplies both handlers, which post the
// notifications.
void sendIfExtras(OBObject* self, const char* selector) {
    const OBSel sel = obSel(selector);
    if (rvaxRespondsToSelectorFromExtrasProtocol(self, sel, extras())) obSend<void>(self, sel);
}

// --- Selection ----------------------------------------------------------------------------------

OBRange selectedTextRange(OBObject* self, OBSel) {
    // No selection answers OBInvalidRange rather than an empty range at 0, which would read as a
    // caret before the first character.
    Ref<OBObject> selection = selectionOf(self);
    return selection ? obSend<OBRange>(selection.get(), obSel("rvaxRange")) : OBInvalidRange;
}

// When no selection object could be made, the current one stays.
void setSelection(OBObject* self, const OBValue& selection) {
    if (selection.object()) obSendBoxed(self, obSel("setSelection:"), {selection});
}

void setSelectedRange(OBObject* self, OBSel, OBRange range) {
    OBClass* selection = obClassNamed("RVWPSelection");
    if (!selection) return;
    // Making the selection and setting it share one guard, so a range the engine raises on does
    // not carry the exception back to the screen reader's call.
    rvaxTextGuarded([&] { setSelection(self, obSendBoxed(selection, obSel("initWithRange:"), {obBox(range)})); });
}

void performAffectingSelection(OBObject* self, OBSel, std::function<void()> block) {
    if (!block) return;
    // With the flag already up, an outer call owns it. Lowering it here would let the rest of the
    // outer block's changes be heard, so the block runs and the flag is left alone.
    if (__RVAccessibilityGetAssociatedBool(self, &kSkipSelectionChanged)) {
        block();
        return;
    }
    // The flag covers what the engine reports before the block returns; a change it reports later
    // is heard.
    __RVAccessibilitySetAssociatedBool(self, &kSkipSelectionChanged, true);
    block();
    __RVAccessibilitySetAssociatedBool(self, &kSkipSelectionChanged, false);
}

// Inside the selection, over a link: the start snaps to the link's start.
void setSelectedRangeSkipping(OBObject* self, OBSel, OBRange range, bool skip) {
    const OBRange current = selectedTextRange(self, {});
    Ref<OBObject> storage = storageOf(self);
    // The asked range must lie wholly in the current one, edges included: with {0, 10} selected,
    // {4, 2} qualifies, while {8, 3} ends at 11 and is set as asked. Storages without smart fields
    // skip the lookup.
    if (current.location <= range.location && range.location != OBNotFound && current.location != OBNotFound &&
        current.end() >= range.end() && storage && rvaxBoolValueForKey(storage.get(), "hasSmartFields")) {
        rvaxTextGuarded([&] {
            // The lookup fills field with the link's range. Only the start moves and the length
            // stays: with a link at {20, 7}, asking for {23, 2} selects {20, 2}. If the lookup
            // raises, the range goes on as asked.
            OBRange field{};
            static const OBSel at = obSel("smartFieldAtCharIndex:attributeKind:effectiveRange:");
            if (obSend<Ref<RVWPSmartField>>(storage.get(), at, range.location, kHyperlinkFieldKind, &field)) range.location = field.location;
        });
    }
    // With skip the change runs under the silence flag. Without it the flag is left as it stands,
    // so a call made inside a silenced block stays silent too.
    static const OBSel set = obSel("rvaxSetSelectedTextRange:");
    if (skip)
        performAffectingSelection(self, {}, [&] { obSend<void>(self, set, range); });
    else obSend<void>(self, set, range);
}

void selectionChanged(OBObject* self, OBSel sel, uint64_t flags, uint64_t wpFlags) {
    // The engine goes first, so whoever reads the selection on hearing the notification finds the
    // new one.
    super(self, sel, flags, wpFlags);
    if (!__RVAccessibilityGetAssociatedBool(self, &kSkipSelectionChanged)) sendIfExtras(self, "rvaxHandleSelectionChanged");
}

// --- Reads ---------------------------------------------------------------------------------------

Ref<OBObject> editingRepWithCaret(OBObject* self, OBSel) {
    // Answers the first editing rep whose range takes in the caret. When none does, the last one
    // looked at stands in, so a caret outside the reps' ranges can still get a rep; null comes
    // back for no caret, no reps, or a last rep that failed the cast.
    const uint64_t caret = rvaxUnsignedIntegerValueForKey(self, "insertionPoint");
    if (caret == OBNotFound) return nullptr;
    static const OBSel contains = obSel("rvaxRepRangeContainsLocation:");
    Ref<OBObject> last;
    const OBValue reps = rvaxValueForKey(self, "editingReps");
    for (const OBValue& rep : reps.array()) {
        last = Ref<OBObject>(rvaxTextCast("RVWPRepAccessibility", rep.object().get()));
        if (last && rvaxRespondsToSelectorFromExtrasProtocol(last.get(), contains, obProtocolNamed("RVWPRepAccessibilityExtras")) &&
            obSend<bool>(last.get(), contains, caret))
            return last;
    }
    return last;
}

std::string hintForTextRep(OBObject*, OBSel, Ref<OBObject> rep) {
    // The hint is the label of the shape around the text. It is empty when the rep wants that
    // shape passed over, when the parent is not a shape rep, and when the shape is itself ignored.
    if (!rep || obSend<bool>(rep.get(), obSel("rvaxShouldIgnoreParentShape"))) return {};
    OBObject* shape = rvaxTextCast("RVDShapeRepAccessibility", rvaxTextParentRep(rep.get()).get(), false);
    if (!shape || rvaxTextSendEither(shape, "rvaxIsIgnored", "").boolValue()) return {};
    return rvaxTextSendEither(shape, "rvaxShapeLabel", "").stringValue();
}

OBValue listItemLabel(OBObject* self, OBSel) {
    std::string label;
    bool literal = false;
    // The start of the selection decides the line, so a selection across several items gives the
    // label of the first.
    const uint64_t at = selectedTextRange(self, {}).location;
    rvaxTextGuarded([&] { label = obSend<std::string>(self, obSel("rvax_listItemLabelForCharIndex:textIsLiteral:"), at, &literal); });
    // Also the way out when the engine raised before giving a label.
    if (label.empty()) return {};
    if (!literal) return OBValue(label);
    // A literal label, such as a dash used as a bullet, needs the token over its whole length to
    // be read as written; other labels go back as plain strings.
    Ref<UXAccessibilityAttributedString> out = UXAccessibilityAttributedString::make(label);
    // The length comes from the attributed string, in the units it counts in. label.size() counts
    // bytes, three for an en dash in UTF-8.
    out->setAttribute(OBValue(true), std::string(RVAccessibilityTokenLiteralText), {0, uint64_t(out->length())});
    return OBValue(Ref<OBObject>(out));
}

OBRange lineFragmentRange(OBObject* self, OBSel, uint64_t index) {
    OBRange range{0, 0};
    // A raise answers {0, 0}, whatever the range held by then.
    if (!rvaxTextGuarded([&] { range = obSend<OBRange>(self, obSel("rvax_rangeOfLineFragmentAtCharIndex:"), index); })) return {0, 0};
    return range;
}

// --- Text from the screen reader -----------------------------------------------------------------

void insertTextGuarded(OBObject* self, OBSel, std::string text) {
    // insertText: is overridden below, so text from the screen reader takes the same path as typed
    // text: the contents-changed message goes out and a new list item gets its label announced.
    rvaxTextGuarded([&] { obSend<void>(self, obSel("insertText:"), text); });
}

void replaceRange(OBObject* self, OBSel, OBRange range, std::string text) {
    Ref<OBObject> storage = storageOf(self);
    const OBRange whole = storage ? obSend<OBRange>(storage.get(), obSel("rvaxRange")) : OBRange{};
    // An empty range at the end of the text (or inside it) still takes an insertion.
    const bool inside = OBIntersectionRange(range, whole).length > 0 || (range.length == 0 && range.location <= whole.end());
    // In a text of 20 characters, {25, 2} overlaps nothing and is dropped, {20, 0} is an insertion
    // at the end, and {18, 5} passes because two of its characters lie inside. A range that passes
    // goes to the engine uncut, under the guard.
    if (!inside) {
        // The report is for validation runs; the replacement is dropped with or without it.
        if (RVAccessibilityShouldPerformValidationChecks())
            RVAccessibilityReportAfterLaunch("Out of bounds range: %@, storage range: %@", OBStringFromRange(range), OBStringFromRange(whole));
        return;
    }
    rvaxTextGuarded([&] { obSend<void>(self, obSel("replaceRange:withText:"), range, text); });
}

void insertText(OBObject* self, OBSel sel, std::string text) {
    // The text is in the storage before the change is told, so a listener that reads the value at
    // once gets the new text.
    super(self, sel, text);
    obSend<void>(self, obSel("rvaxEditingRepContentsChanged"));
    // A paragraph break: the new paragraph's list label, once the engine has laid it out.
    if (!text.empty() && text.back() == '\n') {
        // The block runs later, when the editor may be gone; a weak reference neither keeps it
        // alive for an announcement nor leaves a dangling pointer.
        Weak<OBObject> weak(self);
        RVAccessibilityPerformBlockAsynchronouslyOnMainThread([weak] {
            Ref<OBObject> editor = weak.lock();
            if (!editor) return;
            // Read here and not before the dispatch, because the label belongs to the line the
            // caret is on now. After a break at the end of a numbered list's first item, that is
            // the second item, and "2." is said.
            OBValue label = obSend<OBValue>(editor.get(), obSel("rvaxListItemLabelForLineAtCurrentSelection"));
            // The label may be a plain or an attributed string; the announcement takes its words
            // alone, and an empty label, as outside a list, says nothing.
            if (std::string words = UXAccessibilityAttributedString::plainText(label); !words.empty())
                RVAccessibilityPostAnnouncementNotification(editor.get(), words);
        });
    }
}

// --- Announcements -------------------------------------------------------------------------------

void assignIntProperty(OBObject* self, OBSel sel, int32_t property, int32_t value, RVWPSelection* selection, bool paragraph) {
    // The engine applies the property before the word is said. Property 19 with value 1 gives
    // "Bold, on", 20 with 0 gives "Italic, off", and a property not named here, such as 17, passes
    // in silence.
    super(self, sel, property, value, selection, paragraph);
    const char* word = property == 19 ? "bold" : property == 20 ? "italic" : property == 22 ? "underline" : nullptr;
    if (!word) return;
    const std::string state = RVAccessibilityLocalizedString(value == 1 ? "font.attribute.on" : "font.attribute.off");
    RVAccessibilityPostAnnouncementNotification(self, rvaxTextJoinedWithComma(RVAccessibilityLocalizedString(word), state));
}

// The action is a template argument so that each instance is a plain function with the selector's
// own signature, which can be registered by its address.
template <const char* Action>
void textOperation(OBObject* self, OBSel sel, OBObject* sender) {
    // The engine's action goes in as a block for the shared helper to run. It captures by
    // reference, so it must run before this function returns.
    rvaxHandleTextOperationAction(self, Action, [&] { super(self, sel, sender); });
}

void selectAll(OBObject* self, OBSel sel, OBObject* sender) {
    // Select-all does not use the text operation helper: the engine selects, then the localized
    // action name is announced.
    super(self, sel, sender);
    RVAccessibilityPostAnnouncementNotification(self, RVAccessibilityGetPanekitLocalizedString(RVAccessibilityTextOperationActionSelectAll));
}

// --- The edit menu ---------------------------------------------------------------------------------

Ref<OBObject> sharedEditMenu() {
    OBClass* menu = obClassNamed("RVWPEditMenuController");
    return rvaxTextSendEither(menu, "sharedEditMenuController", "").object();
}

void allowNextMenu(OBObject*, OBSel) {
    // The menu is held back only while the screen reader runs. Without it no permission is needed,
    // and giving one would leave it standing until the reader starts.
    if (!screenReaderRunning()) return;
    if (Ref<OBObject> menu = sharedEditMenu()) obSend<void>(menu.get(), obSel("rvaxSetAllowsMenuVisible:"), true);
}

void submenuAction(OBObject* self, OBSel sel, OBObject* sender) {
    // The permission must come first: the engine's action asks the menu to show, and the menu's
    // override turns that down while the permission is missing.
    allowNextMenu(self, {});
    super(self, sel, sender);
}

void didHideMenu(OBObject* self, OBSel, Ref<OBObject>) {
    // One hiding is enough. Leaving the observation before the early return below means later
    // hidings are not heard, whatever state the controller is in now.
    OBNotificationCenter::defaultCenter()->removeObserver_name_object(self, UXMenuControllerDidHideMenuNotification, nullptr);
    Ref<OBObject> selection = selectionOf(self);
    OBClass* cls = obClassNamed("RVWPSelection");
    if (!screenReaderRunning() || !selection || !cls) return;
    // The engine shows its selection afresh once the menu closed.
    rvaxTextGuarded([&] {
        const OBRange range = obSend<OBRange>(selection.get(), obSel("rvaxRange"));
        // The longer initializer carries the insertion behavior and caret affinity over from the
        // old selection. The fallback has the range alone. Either way the range is the same, and
        // setting it anew makes the engine report a selection change.
        static const OBSel typed = obSel("initWithType:range:styleInsertionBehavior:caretAffinity:");
        if (obRespondsToSelector(cls, typed))
            setSelection(self, obSendBoxed(cls, typed, {OBValue(int32_t(0)), obBox(range), rvaxValueForKey(selection.get(), "styleInsertionBehavior"),
                                                        rvaxValueForKey(selection.get(), "caretAffinity")}));
        else setSelection(self, obSendBoxed(cls, obSel("initWithRange:"), {obBox(range)}));
    });
}

void updateHUDState(OBObject* self, OBSel sel) {
    // Filled before the engine's update and spent after it, since the update may show the menu and
    // needs the permission to stand meanwhile. Null means there is nothing to spend and nothing to
    // observe.
    Ref<OBObject> allowed;
    // While the menu animates, the permission is not picked up here and so remains for a later
    // update.
    if (screenReaderRunning() && !rvaxTextSendEither(obClassNamed("RVWPEditMenuController"), "isAnimating", "").boolValue())
        if (Ref<OBObject> menu = sharedEditMenu(); menu && obSend<bool>(menu.get(), obSel("rvaxAllowsMenuVisible"))) allowed = menu;
    super(self, sel);
    if (!allowed) return;
    obSend<void>(allowed.get(), obSel("rvaxSetAllowsMenuVisible:"), false);
    OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
    // Removing first keeps at most one observation, so permitted updates in a row do not set the
    // selection several times when the menu hides.
    center->removeObserver_name_object(self, UXMenuControllerDidHideMenuNotification, nullptr);
    center->addObserver_selector_name_object(self, obSel("_rvaxDidHideMenu:"), UXMenuControllerDidHideMenuNotification, nullptr);
}

void definitionAction(OBObject* self, OBSel sel, OBObject* sender) {
    Ref<OBObject> storage = storageOf(self);
    // The definition is checked only when the word can be read from the storage; otherwise the
    // engine's action runs directly.
    if (screenReaderRunning() && storage && obRespondsToSelector(storage.get(), obSel("substringWithRange:"))) {
        std::string term;
        rvaxTextGuarded([&] { term = obSend<std::string>(storage.get(), obSel("substringWithRange:"), selectedTextRange(self, {})); });
        // The flag is shared beyond this controller: its value is kept, lowered for the lookup and
        // put back before either way out, so a caller that had raised it finds it raised.
        const bool flag = RVAccessibilityDictionaryDefinitionFlag();
        RVAccessibilitySetDictionaryDefinitionFlag(false);
        const bool known = UXReferenceLibraryViewController::dictionaryHasDefinitionForTerm(term);
        RVAccessibilitySetDictionaryDefinitionFlag(flag);
        // Returning before super() is what keeps the dictionary from opening.
        if (!known) {
            RVAccessibilityPostAnnouncementNotification(self, RVAccessibilityLocalizedString("definition.missing"));
            return;
        }
    }
    super(self, sel, sender);
}

// Named arrays, because a string literal cannot be the argument of textOperation's pointer
// template parameter.
constexpr char kCut[] = "AXTextOperationActionCut";
constexpr char kCopy[] = "AXTextOperationActionCopy";
constexpr char kPaste[] = "AXTextOperationActionPaste";

}  // namespace

OB_REGISTERS_FN(obRegisterRVWPEditingControllerAccessibility);

void obRegisterRVWPEditingControllerAccessibility(OBRegistry& r) {
    // extras() and adopts() refer to this protocol by name, so the strings must stay the same.
    r.protocol("RVWPEditingControllerAccessibilityExtras")
        .required<void()>("rvaxHandleEditingRepContentsChanged")
        .required<void()>("rvaxHandleSelectionChanged");
    RVAccessibilitySafeCategoryDefinition d("RVWPEditingControllerAccessibility", "RVWPEditingController");
    // Engine selectors such as cut: or p_updateHUDState are overrides and must keep the engine's
    // spelling and argument types; the rvax ones are added for the screen reader's side and for
    // messages between these methods.
    d.method("rvaxSetSelectedTextRange:skipSelectionChangedNotification:", &setSelectedRangeSkipping)
        .method("rvaxListItemLabelForLineAtCurrentSelection", &listItemLabel)
        .method("assignIntProperty:value:toSelection:forParagraph:", &assignIntProperty)
        .method("cut:", &textOperation<kCut>)
        .method("copy:", &textOperation<kCopy>)
        .method("paste:", &textOperation<kPaste>)
        .method("selectAll:", &selectAll)
        .method("insertText:", &insertText)
        .method("definitionAction:", &definitionAction)
        .method("styleAction:", &submenuAction)
        .method("replaceAction:", &submenuAction)
        .method("p_updateHUDState", &updateHUDState)
        .method("accessibilityValue", +[](OBObject* self, OBSel) { return rvaxValueForKey(self, "unfilteredText").stringValue(); })
        .method("_accessibilitySetSelectedTextRange:",
                +[](OBObject* self, OBSel, OBRange range) { setSelectedRangeSkipping(self, {}, range, false); })
        .method("rvaxHandleEditingRepContentsChanged",
                +[](OBObject*, OBSel) { UXAccessibility::postNotification(UXAccessibilityValueChangedNotification); })
        .method("rvaxHandleSelectionChanged",
                +[](OBObject*, OBSel) { UXAccessibility::postNotification(UXAccessibilitySelectionChangedNotification); })
        .method("_rvaxDidHideMenu:", &didHideMenu)
        .method("_rvaxAllowNextMenuToBecomeVisible", &allowNextMenu)
        .method("_rvaxShouldSkipSelectionChangedNotification",
                +[](OBObject* self, OBSel) { return __RVAccessibilityGetAssociatedBool(self, &kSkipSelectionChanged); })
        .method("_rvaxSetShouldSkipSelectionChangedNotification:",
                +[](OBObject* self, OBSel, bool skip) { __RVAccessibilitySetAssociatedBool(self, &kSkipSelectionChanged, skip); })
        .method("rvaxSelection",
                +[](OBObject* self, OBSel) { return Ref<OBObject>(rvaxTextCast("RVWPSelectionAccessibility", rvaxValueForKey(self, "selection").object().get())); })
        .method("rvaxSelectedTextRange", &selectedTextRange)
        .method("rvaxSetSelectedTextRange:", &setSelectedRange)
        .method("rvaxEditingRepWithCaret", &editingRepWithCaret)
        .method("rvaxStorage",
                +[](OBObject* self, OBSel) { return Ref<OBObject>(rvaxTextCast("RVWPStorageAccessibility", rvaxValueForKey(self, "storage").object().get())); })
        .method("rvaxInteractiveCanvasController", +[](OBObject* self, OBSel) {
            return Ref<OBObject>(rvaxTextCast("RVWPInteractiveCanvasControllerAccessibility",
                                              rvaxValueForKey(self, "interactiveCanvasController").object().get()));
        })
        .method("rvaxHintForTextRep:", &hintForTextRep)
        .method("rvaxEditingRepContentsChanged", +[](OBObject* self, OBSel) { sendIfExtras(self, "rvaxHandleEditingRepContentsChanged"); })
        .method("rvaxPerformBlockAffectingTextSelection:", &performAffectingSelection)
        .method("rvaxInsertText:", &insertTextGuarded)
        .method("rvaxReplaceRange:withText:", &replaceRange)
        .method("rvaxStorageRangeOfLineFragmentAtCharIndex:", &lineFragmentRange)
        .method("selectionChangedWithFlags:wpFlags:", &selectionChanged)
        .adopts("RVWPEditingControllerAccessibilityExtras");
    category = d.categoryClass();
}
