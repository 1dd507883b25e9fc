/*
 * Edits the text of one storage as a canvas shows it: it turns taps, long presses, menu actions
 * and typed text into selections, text changes and style changes. A gesture becomes a character
 * index, then a range, then a new selection, which is passed to the canvas controller before the
 * edit menu is shown or hidden. Text edits meet in replaceRange_withText and style edits in
 * setCharacterRuns, and both register their own inverse for undo. Many public methods just send a
 * selector, and the matching impl_ method does the work. The edit menu and the magnifier are
 * shared between editors, so each is claimed and released with care.
 */
#include "RVWPEditingController.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/core/OBUndoManager.h"
#include "platform/frameworks/rvreading/app/RVWPEditMenuController.h"
#include "platform/frameworks/rvreading/app/RVWPHyperlinkUIController.h"
#include "platform/frameworks/rvreading/app/RVWPRep+RVAAdditions.h"
#include "platform/frameworks/rvreading/app/RVWPTextMagnifierHorizontalRanged.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVWPRep.h"
#include "platform/frameworks/rvreading/styles/RVWPCharacterStyle.h"
#include "platform/frameworks/rvreading/styles/RVWPListStyle.h"
#include "platform/frameworks/rvreading/textlayout/RVWPColumn.h"
#include "platform/ui/UXPasteboard.h"
#include "platform/ui/UXReferenceLibraryViewController.h"
#include "platform/ui/UXResponder+OBUndoManager.h"
#include "platform/ui/UXViewController.h"

#include <algorithm>

OB_REGISTERS(RVWPEditingController);

namespace {

// The location that marks an absent range, in the word lookups of the storage as well as in the
// line ranges returned below. It is 2^63 - 1, so it has to be tested before any arithmetic or
// clamping: clampedRange would turn it into the end of the text.
constexpr uint64_t kNotFound = UINT64_MAX >> 1;

// Walks the tree depth first and adds a parent before its children, so the order of the result is
// stable for a given tree. Children are visited even below a rep that does not match, since text
// can sit inside other kinds of rep.
void collectTextReps(const std::vector<Ref<RVDRep>>& reps, const RVWPStorage* storage, std::vector<RVWPRep*>& out) {
    for (const Ref<RVDRep>& r : reps) {
        if (auto* text = dynamic_cast<RVWPRep*>(r.get()); text && text->storage() == storage) out.push_back(text);
        collectTextReps(r->childReps(), storage, out);
    }
}

// The character properties the style submenu toggles.
// List label types, as list styles give them per level.
constexpr int32_t kBulletLabel = 2, kNumberLabel = 3;
// Passed to toggleProperty, which reads the value at the start of the selection and writes 1 for
// on or 0 for off.
constexpr int32_t kBoldProperty = 19, kItalicProperty = 20, kUnderlineProperty = 22;

bool isWhite(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == 0x2028 || c == 0x2029; }

}  // namespace

Ref<RVWPEditingController> RVWPEditingController::makeWithStorage_interactiveCanvasController(RVWPStorage* storage,
                                                                                              RVDInteractiveCanvasController* icc) {
    Ref<RVWPEditingController> c = adopt(new RVWPEditingController());
    c->setUp(storage, icc);
    return c;
}

// The storage is held strongly but the canvas controller only weakly, so the controller may vanish
// while the editor lives. That is why the methods here fetch it anew and test it for null.
void RVWPEditingController::setUp(RVWPStorage* storage, RVDInteractiveCanvasController* icc) {
    _storage = Ref<RVWPStorage>(storage);
    _icc = Weak<RVDInteractiveCanvasController>(icc);
}

// Takes the controller as a plain object because it is called by selector. An object of another
// class becomes null, and the editor then works as if it had no canvas: no reps, no menu and no
// undo manager.
RVWPEditingController* RVWPEditingController::initWithStorage_interactiveCanvasController(RVWPStorage* storage, OBObject* icc) {
    setUp(storage, dynamic_cast<RVDInteractiveCanvasController*>(icc));
    return this;
}

RVWPEditingController::~RVWPEditingController() = default;

RVDInteractiveCanvasController* RVWPEditingController::interactiveCanvasController() const { return _icc.lock().get(); }

// Built afresh on each call from the current rep tree. The pointers are not owned, so use them at
// once and don't keep them across a layout change.
std::vector<RVWPRep*> RVWPEditingController::editingReps() const {
    std::vector<RVWPRep*> out;
    if (RVDInteractiveCanvasController* icc = interactiveCanvasController()) collectTextReps(icc->topLevelRepsForHitTesting(), _storage.get(), out);
    return out;
}

// Prefers the rep with a column for the index and otherwise falls back to the first rep of this
// storage, so null means that there is no rep at all. A caller that needs the column must ask the
// rep for it again.
RVWPRep* RVWPEditingController::repShowing(uint64_t index) const {
    std::vector<RVWPRep*> reps = editingReps();
    for (RVWPRep* rep : reps)
        if (RVWPColumn* column = rep->columnForCharIndex(index); column) return rep;
    return reps.empty() ? nullptr : reps.front();
}

RVWPRep* RVWPEditingController::repAtUnscaledPoint(GFPoint point) const {
    RVDInteractiveCanvasController* icc = interactiveCanvasController();
    auto* rep = icc ? dynamic_cast<RVWPRep*>(icc->hitRep(point)) : nullptr;
    // A hit on text of another storage counts as no hit, because its character indexes would mean
    // nothing in this one.
    return rep && rep->storage() == _storage.get() ? rep : nullptr;
}

// Selection -----------------------------------------------------------------------

OBRange RVWPEditingController::clampedRange(OBRange range) const {
    const uint64_t n = _storage ? _storage->length() : 0;
    // The location is limited first, so that n - location cannot wrap below zero. With 10
    // characters, {8, 5} becomes {8, 2} and {12, 3} becomes {10, 0}.
    uint64_t location = std::min(range.location, n);
    return {location, std::min(range.length, n - location)};
}

// Goes through the selector so that the implementation registered for the object's class runs. The
// other methods here that only call obSend follow the same pattern; the selector is looked up once
// and kept in a static.
void RVWPEditingController::setSelection_withFlags(RVWPSelection* selection, uint64_t flags) {
    static const OBSel sel = obSel("setSelection:withFlags:");
    obSend<void>(this, sel, static_cast<OBObject*>(selection), flags);
}

// Sent with the selection as any object, as the editors' categories take it.
void RVWPEditingController::impl_setSelection_withFlags(OBObject* given, uint64_t flags) {
    auto* selection = dynamic_cast<RVWPSelection*>(given);
    // Null, or an object that is not a selection, becomes a caret at the present insertion point.
    OBRange range = clampedRange(selection ? selection->range() : OBRange{insertionPoint(), 0});
    // Just the range is taken over, into a new selection object, so whatever else the given one
    // carries is dropped and _selection lies within the text at this moment.
    _selection = RVWPSelection::makeWithRange(range);
    selectionChangedWithFlags_wpFlags(flags, 0);
}

void RVWPEditingController::setInsertionPoint(uint64_t index) { setSelection(RVWPSelection::makeWithRange({index, 0}).get()); }

void RVWPEditingController::selectionChangedWithFlags_wpFlags(uint64_t flags, uint64_t wpFlags) {
    static const OBSel sel = obSel("selectionChangedWithFlags:wpFlags:");
    obSend<void>(this, sel, flags, wpFlags);
}

void RVWPEditingController::impl_selectionChanged(uint64_t flags, uint64_t) {
    // A submenu belongs to the selection it was opened for. It is cleared before the menu update
    // below, because impl_canPerform refuses everything outside the submenu while one is set.
    _submenu = Submenu::None;
    if (RVDInteractiveCanvasController* icc = interactiveCanvasController())
        icc->setSelection_onModel_withFlags(_selection.get(), _storage.get(), flags);
    // Comes last, so the menu is placed only after the canvas controller has been told of the new
    // selection.
    p_updateHUDState();
}

// Taps ----------------------------------------------------------------------------

int32_t RVWPEditingController::textSelectionGranularityForTapCount(uint64_t count) {
    static const OBSel sel = obSel("textSelectionGranularityForTapCount:");
    return obSend<int32_t>(this, sel, count);
}

int32_t RVWPEditingController::impl_granularity(uint64_t count) {
    // A count of 0 or 1 gives a caret, 2 selects the word, and 3 or more the paragraph.
    return count <= 1 ? RVWPTextGranularityCharacter : count == 2 ? RVWPTextGranularityWord : RVWPTextGranularityParagraph;
}

// Gives the range to select around an index. An index past the end is pulled back to the end, and
// character or unknown granularity gives a caret there.
OBRange RVWPEditingController::rangeForGranularity(uint64_t index, int32_t granularity) {
    const uint64_t n = _storage->length();
    index = std::min(index, n);
    switch (granularity) {
    case RVWPTextGranularityWord: {
        OBRange word = _storage->wordAtCharIndex_includePreviousWord(index, false);
        // Where the storage finds no word the result is a caret at the index, not an absent range,
        // so callers can select it as it stands.
        return word.location == kNotFound ? OBRange{index, 0} : clampedRange(word);
    }
    case RVWPTextGranularityParagraph:
    // A line is treated as its whole paragraph here; the laid out line is found by
    // rvax_rangeOfLineFragmentAtCharIndex instead.
    case RVWPTextGranularityLine: {
        OBRange paragraphs = _storage->paragraphIndexRangeForCharRange({index, 0});
        return clampedRange(_storage->textRangeForParagraphAtIndex(paragraphs.location));
    }
    case RVWPTextGranularityDocument: return {0, n};
    default: return {index, 0};
    }
}

void RVWPEditingController::tappedInRep_point_tapCount_isTapHold_precise(RVWPRep* rep, GFPoint point, uint64_t count, bool, bool) {
    // Also reachable by selector, so it checks the rep itself: an index taken from another
    // storage's rep would select unrelated text.
    if (!rep || rep->storage() != _storage.get() || _tornDown) return;
    const uint64_t index = rep->charIndexForPointWithPinning(point);
    const int32_t granularity = textSelectionGranularityForTapCount(count);
    // The selection is set before the notification goes out, so observers that ask the editor see
    // the result of the tap.
    setSelection(RVWPSelection::makeWithRange(rangeForGranularity(index, granularity)).get());
    p_sendHandleTapNotification();
}

void RVWPEditingController::p_sendHandleTapNotification() {
    OBNotificationCenter::defaultCenter()->postNotificationName_object(RVWPEditingControllerHandleTapNotification, this);
}

// The edit menu -------------------------------------------------------------------

int64_t RVWPEditingController::canPerformEditorAction_withSender(OBSel action, OBObject* sender) {
    static const OBSel sel = obSel("canPerformEditorAction:withSender:");
    return obSend<int64_t>(this, sel, action, sender);
}

std::vector<Ref<UXMenuItem>> RVWPEditingController::extraMenuItems() {
    static const OBSel sel = obSel("extraMenuItems");
    return obSend<std::vector<Ref<UXMenuItem>>>(this, sel);
}

std::vector<Ref<UXMenuItem>> RVWPEditingController::impl_extraMenuItems() {
    return {UXMenuItem::makeWithTitle_action("Style", obSel("styleAction:")),
            UXMenuItem::makeWithTitle_action("Replace\u2026", obSel("replaceAction:"))};
}

// Serves both to fill the submenu and, in impl_canPerform, to decide which actions are allowed
// while it shows. An item added here is therefore let through without a change there.
std::vector<Ref<UXMenuItem>> RVWPEditingController::submenuItems() const {
    if (_submenu == Submenu::Style)
        return {UXMenuItem::makeWithTitle_action("Bold", obSel("toggleBoldface:")),
                UXMenuItem::makeWithTitle_action("Italic", obSel("toggleItalics:")),
                UXMenuItem::makeWithTitle_action("Underline", obSel("toggleUnderline:"))};
    if (_submenu == Submenu::Replace)
        return {UXMenuItem::makeWithTitle_action("UPPERCASE", obSel("uppercaseWord:")),
                UXMenuItem::makeWithTitle_action("lowercase", obSel("lowercaseWord:")),
                UXMenuItem::makeWithTitle_action("Capitalize", obSel("capitalizeWord:"))};
    return {};
}

// Answers 1 to allow an action, -1 to refuse it and 0 when this editor has no opinion on it.
int64_t RVWPEditingController::impl_canPerform(OBSel action, OBObject*) {
    static const OBSel copySel = obSel("copy:"), selectAllSel = obSel("selectAll:"), defineSel = obSel("definitionAction:"),
                       insertSel = obSel("insertText:"), backSel = obSel("deleteBackward"), forwardSel = obSel("deleteForward");
    // Actions that alter the selected text or its style, or open a submenu that does. They share
    // one rule: some text must be selected and the text must be editable.
    static const std::vector<OBSel> changes = {obSel("styleAction:"),     obSel("replaceAction:"), obSel("toggleBoldface:"),
                                               obSel("toggleItalics:"),   obSel("toggleUnderline:"), obSel("uppercaseWord:"),
                                               obSel("lowercaseWord:"),   obSel("capitalizeWord:")};
    const OBRange range = _selection->range();
    // While a submenu shows, it is the whole menu.
    if (_submenu != Submenu::None) {
        const std::vector<Ref<UXMenuItem>> items = submenuItems();
        const bool inSubmenu = std::any_of(items.begin(), items.end(), [&](const Ref<UXMenuItem>& i) { return i->action() == action; });
        // Anything not in the submenu is refused with -1 and not 0, so even copy: is off until
        // _submenu is cleared.
        return inSubmenu && range.length && canEditTextString() ? 1 : -1;
    }
    if (std::find(changes.begin(), changes.end(), action) != changes.end()) return range.length && canEditTextString() ? 1 : -1;
    // A selection can have a length and still yield no text, in which case copying would only put
    // an empty string on the pasteboard.
    if (action == copySel) return range.length && !_storage->stringEquivalentFromRange(range).empty() ? 1 : -1;
    // Off for an empty text, and off once everything is selected, as the action would then change
    // nothing.
    if (action == selectAllSel) return _storage->length() && range.length < _storage->length() ? 1 : -1;
    // Lengths count UTF-16 units, so the limit of 64 is on units and not on visible characters.
    if (action == defineSel) return range.length && range.length <= 64 ? 1 : -1;
    if (action == insertSel || action == backSel || action == forwardSel) return canEditTextString() ? 1 : -1;
    return 0;
}

bool RVWPEditingController::shouldShowEditMenu() {
    static const OBSel sel = obSel("shouldShowEditMenu");
    return obSend<bool>(this, sel);
}

// A host may keep menus away ("allowEditMenuToAppear" of the canvas controller's delegate).
bool RVWPEditingController::impl_shouldShowEditMenu() {
    static const OBSel allow = obSel("allowEditMenuToAppear");
    // A caret alone brings up no menu. Setting a caret therefore hides the menu through
    // impl_updateHUDState.
    if (!_selection->range().length) return false;
    RVDInteractiveCanvasController* icc = interactiveCanvasController();
    OBObject* host = icc ? icc->delegate() : nullptr;
    // A host that does not implement the method counts as allowing the menu; only an answer of
    // false keeps it away.
    return !obRespondsToSelector(host, allow) || obSend<bool>(host, allow);
}

void RVWPEditingController::p_updateHUDState() {
    static const OBSel sel = obSel("p_updateHUDState");
    obSend<void>(this, sel);
}

// Shows the menu or takes it away to fit the present state, so it can be called after any change.
// The menu stays down while the loupe is up and after teardown.
void RVWPEditingController::impl_updateHUDState() {
    RVWPEditMenuController* menu = RVWPEditMenuController::sharedEditMenuController();
    RVDInteractiveCanvasController* icc = interactiveCanvasController();
    // For a selection that spans several reps, the one showing its start is used, and the target
    // rectangle is worked out in that rep.
    RVWPRep* rep = repShowing(_selection->range().location);
    if (!_tornDown && !_loupe && icc && rep && shouldShowEditMenu()) {
        menu->showEditMenuForEditor_targetRect_inView(this, rva_boundsRectForRange(rep, _selection->range()), icc->canvasView());
    } else if (menu->editor() == this && editorCanHideEditMenu()) {
        // Reached only when the shared menu belongs to this editor; without that test a change
        // here would close a menu another editor had opened.
        menu->hideEditMenu();
    }
}

// Text ----------------------------------------------------------------------------

std::string RVWPEditingController::unfilteredText() const { return _storage ? _storage->string() : std::string(); }

bool RVWPEditingController::canEditTextString() {
    static const OBSel sel = obSel("canEditTextString");
    return obSend<bool>(this, sel);
}

// Found through the canvas view's responder, so it is null without a canvas. Edits then still
// happen, but can't be undone.
OBUndoManager* RVWPEditingController::undoManager() const {
    RVDInteractiveCanvasController* icc = interactiveCanvasController();
    return icc && icc->canvasView() ? UXResponderUndoManager(icc->canvasView()) : nullptr;
}

// The common path for typing, deletion and case changes. An undo runs this same method with the
// inverse edit, which registers an inverse in turn, and that is what makes redo work.
void RVWPEditingController::replaceRange_withText(OBRange range, const std::string& text) {
    if (_tornDown || !canEditTextString()) return;
    range = clampedRange(range);
    // Must be read before the replacement, since afterwards the old text is gone from the storage.
    const std::string old = _storage->substringWithRange(range);
    _storage->replaceCharactersInRange_withString(range, text);
    // Measured in UTF-16 units because the string's own size counts bytes. Replacing {3, 2},
    // holding "ab", with "xyz" gives {3, 3} here, and undo then replaces {3, 3} with "ab".
    const OBRange inserted{range.location, obUTF16Length(text)};
    // The handler keeps only the range and the old text and receives the editor as its target,
    // which lets impl_teardown remove these actions by target.
    if (OBUndoManager* um = undoManager())
        um->registerUndoWithTarget_handler(this, [inserted, old](OBObject* target) {
            static_cast<RVWPEditingController*>(target)->replaceRange_withText(inserted, old);
        });
    // Leaves the caret behind the new text, or at the start of the range after a deletion. A
    // caller that wants the text selected must set the selection afterwards.
    setInsertionPoint(inserted.location + inserted.length);
}

void RVWPEditingController::insertText(const std::string& text) {
    static const OBSel sel = obSel("insertText:");
    obSend<void>(this, sel, text);
}
void RVWPEditingController::impl_insertText(const std::string& text) { replaceRange_withText(_selection->range(), text); }

// A surrogate pair is one character: it goes whole.
bool RVWPEditingController::isSurrogatePairAt(uint64_t index) const {
    // Fewer than two units remain from the index on, so no pair can start here. This also covers
    // an index at the end of the text.
    if (index + 2 > _storage->length()) return false;
    const std::u16string units = obUTF16String(_storage->substringWithRange({index, 2}));
    // A high unit must be followed by a low one. The size is tested first because the text goes
    // through a UTF-8 string and back, so two units are not taken for granted.
    return units.size() == 2 && units[0] >= 0xD800 && units[0] <= 0xDBFF && units[1] >= 0xDC00 && units[1] <= 0xDFFF;
}

void RVWPEditingController::deleteBackward() {
    // A selected range is deleted as it is; only a caret is widened to the character before it.
    // With the caret at 5, a pair starting at 3 gives {3, 2} and an ordinary character gives {4,
    // 1}. At 0 there is nothing to delete.
    OBRange range = _selection->range();
    if (!range.length) {
        if (!range.location) return;
        const uint64_t n = range.location >= 2 && isSurrogatePairAt(range.location - 2) ? 2 : 1;
        range = {range.location - n, n};
    }
    replaceRange_withText(range, "");
}

void RVWPEditingController::deleteForward() {
    OBRange range = _selection->range();
    if (!range.length) {
        // At the end of the text no character follows the caret, so nothing is deleted and no undo
        // step is made.
        if (range.location >= _storage->length()) return;
        range = {range.location, isSurrogatePairAt(range.location) ? 2u : 1u};
    }
    replaceRange_withText(range, "");
}

void RVWPEditingController::selectAll(OBObject* sender) {
    static const OBSel sel = obSel("selectAll:");
    obSend<void>(this, sel, sender);
}
void RVWPEditingController::impl_selectAll(OBObject*) { setSelection(RVWPSelection::makeWithRange({0, _storage->length()}).get()); }

void RVWPEditingController::copy(OBObject* sender) {
    static const OBSel sel = obSel("copy:");
    obSend<void>(this, sel, sender);
}
void RVWPEditingController::impl_copy(OBObject*) {
    const OBRange range = _selection->range();
    // With just a caret the pasteboard keeps what it held.
    if (!range.length) return;
    UXPasteboard::generalPasteboard()->setString(_storage->stringEquivalentFromRange(range));
}

void RVWPEditingController::definitionAction(OBObject* sender) {
    static const OBSel sel = obSel("definitionAction:");
    obSend<void>(this, sel, sender);
}
void RVWPEditingController::impl_definitionAction(OBObject*) {
    RVDInteractiveCanvasController* icc = interactiveCanvasController();
    // Presenting needs a view controller, so with a layer host of another kind the action does
    // nothing.
    auto* host = icc ? dynamic_cast<UXViewController*>(icc->layerHost()) : nullptr;
    const OBRange range = _selection->range();
    if (!host || !range.length) return;
    Ref<UXReferenceLibraryViewController> dictionary =
        UXReferenceLibraryViewController::initWithTerm(_storage->substringWithRange(range));
    host->presentViewController_animated_completion(dictionary.get(), true);
}

// Submenus -----------------------------------------------------------------------

void RVWPEditingController::showSubmenu(Submenu submenu) {
    RVDInteractiveCanvasController* icc = interactiveCanvasController();
    RVWPRep* rep = repShowing(_selection->range().location);
    if (_tornDown || !icc || !rep || !_selection->range().length) return;
    // Set before the menu goes up, so that impl_canPerform already judges by the submenu if it is
    // asked meanwhile. It stays set until the selection changes or one of the toggle or case
    // actions runs.
    _submenu = submenu;
    RVWPEditMenuController::sharedEditMenuController()->showMenuItems_forEditor_targetRect_inView(
        submenuItems(), this, rva_boundsRectForRange(rep, _selection->range()), icc->canvasView());
}

void RVWPEditingController::styleAction(OBObject* sender) {
    static const OBSel sel = obSel("styleAction:");
    obSend<void>(this, sel, sender);
}
void RVWPEditingController::replaceAction(OBObject* sender) {
    static const OBSel sel = obSel("replaceAction:");
    obSend<void>(this, sel, sender);
}
void RVWPEditingController::impl_styleAction(OBObject*) { showSubmenu(Submenu::Style); }
void RVWPEditingController::impl_replaceAction(OBObject*) { showSubmenu(Submenu::Replace); }

// On, unless the whole selection has it on already.
void RVWPEditingController::toggleProperty(int32_t property) {
    // Cleared before the early return too, so that choosing an item always ends the submenu.
    _submenu = Submenu::None;
    const OBRange range = _selection->range();
    if (!range.length) return;
    OBRange same{range.location, 0};
    // The value is read at the first character only, and the range it holds for must cover the
    // selection. With {2, 4} selected, a value of 1 over {0, 10} counts as on and is switched off,
    // while 1 over {0, 4} ends too early, so the whole selection is switched on.
    const bool on = _storage->valueForProperty_atCharIndex_effectiveRange(property, range.location, &same).intValue() == 1 &&
                    same.location <= range.location && same.end() >= range.end();
    assignIntProperty_value_toSelection_forParagraph(property, on ? 0 : 1, _selection.get(), false);
}

void RVWPEditingController::toggleBoldface(OBObject*) { toggleProperty(kBoldProperty); }
void RVWPEditingController::toggleItalics(OBObject*) { toggleProperty(kItalicProperty); }
void RVWPEditingController::toggleUnderline(OBObject*) { toggleProperty(kUnderlineProperty); }

// The converter is passed in as a plain function, and the null locale is handed on to it. The text
// is changed through replaceRange_withText, so undo restores the old spelling.
void RVWPEditingController::replaceSelectionCase(std::string (*convert)(std::string_view, const OBLocale*)) {
    _submenu = Submenu::None;
    const OBRange range = _selection->range();
    if (!range.length) return;
    const std::string changed = convert(_storage->substringWithRange(range), nullptr);
    replaceRange_withText(range, changed);
    // The replacement left a caret, so the changed text is selected again. Its length is measured
    // anew because case can alter it: should "ß" become "SS", one unit turns into two.
    setSelection(RVWPSelection::makeWithRange({range.location, obUTF16Length(changed)}).get());
}

void RVWPEditingController::uppercaseWord(OBObject*) { replaceSelectionCase(obUppercaseString); }
void RVWPEditingController::lowercaseWord(OBObject*) { replaceSelectionCase(obLowercaseString); }
void RVWPEditingController::capitalizeWord(OBObject*) { replaceSelectionCase(obCapitalizedString); }

// Lists the character style of each stretch in the range. A style may be null where the text has
// none, and the references keep the styles alive for as long as an undo step holds the list.
std::vector<RVWPEditingController::CharacterRun> RVWPEditingController::characterRuns(OBRange range) const {
    std::vector<CharacterRun> runs;
    _storage->enumerateAttributeRunsOfKind_inRange_usingBlock(RVWPAttributeKindCharacterStyle, range, [&](OBObject* style, OBRange run) {
        runs.push_back({Ref<RVSStyle>(dynamic_cast<RVSStyle*>(style)), run});
    });
    return runs;
}

// Puts the runs back as one undo step whose undo puts back what was there.
void RVWPEditingController::setCharacterRuns(OBRange range, const std::vector<CharacterRun>& runs) {
    // Taken before the loop overwrites the styles. Undo hands this list back to the same method,
    // which records the newer styles for redo.
    std::vector<CharacterRun> old = characterRuns(range);
    for (const CharacterRun& run : runs) _storage->setCharacterStyle_range(run.style.get(), run.range);
    if (OBUndoManager* um = undoManager())
        um->registerUndoWithTarget_handler(this, [range, old = std::move(old)](OBObject* target) {
            static_cast<RVWPEditingController*>(target)->setCharacterRuns(range, old);
        });
}

void RVWPEditingController::assignIntProperty_value_toSelection_forParagraph(int32_t property, int32_t value, RVWPSelection* selection,
                                                                            bool forParagraph) {
    static const OBSel sel = obSel("assignIntProperty:value:toSelection:forParagraph:");
    obSend<void>(this, sel, property, value, selection, forParagraph);
}
void RVWPEditingController::impl_assignIntProperty(int32_t property, int32_t value, RVWPSelection* selection, bool forParagraph) {
    if (_tornDown || !canEditTextString()) return;
    // A null selection means the current one.
    OBRange range = clampedRange(selection ? selection->range() : _selection->range());
    if (forParagraph) {
        const OBRange paragraphs = _storage->paragraphIndexRangeForCharRange(range);
        const OBRange first = _storage->textRangeForParagraphAtIndex(paragraphs.location);
        // A paragraph count of 0 is raised to 1 so that subtracting 1 can't wrap, and the last
        // paragraph is then the first. With paragraphs {5, 10} and {15, 8}, a selection of {12, 6}
        // widens to {5, 18}.
        const OBRange last = _storage->textRangeForParagraphAtIndex(paragraphs.location + std::max<uint64_t>(paragraphs.length, 1) - 1);
        range = clampedRange({first.location, last.end() - first.location});
    }
    // Tested after the widening, so a caret can still style its paragraph when forParagraph is
    // set, while otherwise it changes nothing.
    if (!range.length) return;
    Ref<RVSPropertyMap> map = RVSPropertyMap::make();
    // If the map does not take the value, the method ends before any style is touched or an undo
    // step registered.
    if (!map->setIntValue_forProperty(value, property)) return;
    std::vector<CharacterRun> runs = characterRuns(range);
    // Each run gets a variation of its own style, so a selection of mixed styles keeps its other
    // differences. A run without a style gets a new one that sets just this property.
    for (CharacterRun& run : runs)
        run.style = run.style ? run.style->makeVariationWithPropertyMap(map.get())
                              : Ref<RVSStyle>(RVWPCharacterStyle::makeWithContext_name_overridePropertyMap_isVariation(
                                    _storage->context(), "", map.get(), false));
    // All runs go in together, so one undo takes back the whole change.
    setCharacterRuns(range, runs);
}

// Movement and lines --------------------------------------------------------------

uint64_t RVWPEditingController::p_charIndexByMovingCharIndex_withEolAffinity_toBoundary_inDirection_preferPosition_isLeadingEdge(
    uint64_t index, bool* eolAffinity, int32_t boundary, int64_t direction, double*, bool* isLeadingEdge) {
    // Movement follows the order of characters in the storage and not the layout. Forward and
    // right go towards the end and any other direction goes towards the start; the preferred
    // position is ignored.
    const uint64_t n = _storage->length();
    index = std::min(index, n);
    const bool forward = direction == RVWPTextDirectionForward || direction == RVWPTextDirectionRight;
    if (eolAffinity) *eolAffinity = false;
    if (isLeadingEdge) *isLeadingEdge = forward;
    // Indexes count UTF-16 units, so the sentence search below needs the text in that form to look
    // up a unit by index.
    const std::u16string text = obUTF16String(_storage->string());
    switch (boundary) {
    case RVWPTextGranularityCharacter: {
        // Never into the middle of a surrogate pair.
        if (forward) return std::min(index + (isSurrogatePairAt(index) ? 2 : 1), n);
        // From 5 with a pair starting at 3 the result is 3, otherwise 4. At 0 it stays at 0.
        return index >= 2 && isSurrogatePairAt(index - 2) ? index - 2 : (index ? index - 1 : 0);
    }
    case RVWPTextGranularityWord: {
        // To the end of the word the index is in (or the next one's), or to the start of the word
        // before it (or the one it is inside).
        const uint64_t probe = forward ? index : (index ? index - 1 : 0);
        // At the end of the text, moving forward, there is no character to look up, so the search
        // for a next word decides. In "one two", moving forward from 1 ends at 3 and from 3 at 7;
        // moving backward from 6 gives 4.
        OBRange word = index < n || !forward ? _storage->wordAtCharIndex_includePreviousWord(probe, false) : OBRange{kNotFound, 0};
        // The storage's answer need not contain the probed character, so that is checked here. The
        // last test matters at index 0 going backward: the word there does not start before the
        // index, so it is no place to move to.
        const bool inside = word.location != kNotFound && word.length && word.location <= probe && probe < word.location + word.length &&
                            (forward ? word.location + word.length > index : word.location < index);
        if (!inside) word = _storage->nextWordFromIndex_forward(index, forward);
        // With no further word in that direction the move goes to the end or the start of the
        // text.
        if (word.location == kNotFound) return forward ? n : 0;
        return forward ? std::min(word.location + word.length, n) : word.location;
    }
    case RVWPTextGranularitySentence: {
        // To the next (or previous) end of a sentence: a full stop, question or exclamation mark.
        uint64_t i = index;
        auto ends = [&](uint64_t at) { return at < n && (text[at] == u'.' || text[at] == u'?' || text[at] == u'!'); };
        if (forward) {
            while (i < n && !ends(i)) ++i;
            // Lands just behind the mark, or at the end if there is none. Every mark counts by
            // itself, so "..." takes three moves, and the point in "3.14" counts as well.
            return std::min(i + 1, n);
        }
        // Steps back and passes over marks first, so that from the start of a sentence the move
        // reaches the one before. In "Hi there. Go!", 12 leads back to the mark at 8, then over
        // the space to 10, and 10 leads to 0. The skipping of white space stops at the starting
        // index.
        if (i) --i;
        while (i > 0 && ends(i - 1)) --i;
        while (i > 0 && !ends(i - 1)) --i;
        while (i < index && isWhite(text[i])) ++i;
        return i;
    }
    case RVWPTextGranularityParagraph:
    case RVWPTextGranularityLine: {
        // Backward looks at the character before the index, so a caret at a paragraph's start
        // moves on to the previous one. With paragraphs {0, 5} and {5, 4}, 7 goes back to 5 and 5
        // to 0, while 5 forward goes to 9.
        OBRange paragraph = rangeForGranularity(forward ? index : (index ? index - 1 : 0), RVWPTextGranularityParagraph);
        return forward ? std::min(paragraph.location + paragraph.length, n) : paragraph.location;
    }
    default: return forward ? n : 0;
    }
}

// The label as the layout draws it: a number with its full stop, or the level's bullet text (literal).
std::string RVWPEditingController::rvax_listItemLabelForCharIndex_textIsLiteral(uint64_t index, bool* textIsLiteral) {
    if (textIsLiteral) *textIsLiteral = false;
    index = std::min(index, _storage->length());
    Ref<RVSStyle> style = _storage->listStyleAtCharIndex_effectiveRange(index, nullptr);
    auto* list = dynamic_cast<RVWPListStyle*>(style.get());
    // Without a list style the label is empty and textIsLiteral stays false, as set at the top.
    if (!list) return {};
    RVWPListNumberingData data;
    const uint64_t number = _storage->listNumberForParagraphIndex_numberingData(_storage->paragraphIndexAtCharIndex(index), &data);
    // The number 3 gives "3." at every level, and it isn't marked literal because it is computed
    // rather than taken from the list style.
    if (data.labelType == kNumberLabel) return std::to_string(number) + ".";
    if (data.labelType != kBulletLabel) return {};
    if (textIsLiteral) *textIsLiteral = true;
    return list->labelStringForLevel(data.level);
}

OBRange RVWPEditingController::rvax_rangeOfLineFragmentAtCharIndex(uint64_t index) {
    RVWPRep* rep = repShowing(index);
    // repShowing may have fallen back to a rep that does not show the index, so the column is
    // asked for again and may be null.
    RVWPColumn* column = rep ? rep->columnForCharIndex(index) : nullptr;
    if (!column) return {kNotFound, 0};
    // A length of 0 is treated as 1 so that an empty line can be found: {7, 0} matches index 7.
    for (const RVWPLineFragment& line : column->lineFragments())
        if (index >= line.range.location && index < line.range.location + std::max<uint64_t>(line.range.length, 1)) return line.range;
    return {kNotFound, 0};
}

// Gestures ------------------------------------------------------------------------

bool RVWPEditingController::canHandleGesture(RVDGesture* gesture) {
    RVDInteractiveCanvasController* icc = interactiveCanvasController();
    if (!icc || _tornDown) return false;
    const std::string& kind = gesture->gestureKind();
    // The gesture kinds listed here are the ones handleGesture tells apart; a new kind has to be
    // added in both places.
    if (kind != RVDShortTap && kind != RVWPImmediateDoubleTap && kind != RVWPLongPress) return false;
    return repAtUnscaledPoint(gesture->unscaledLocationForICC(icc)) != nullptr;
}

bool RVWPEditingController::handleGesture(RVDGesture* gesture) {
    RVDInteractiveCanvasController* icc = interactiveCanvasController();
    if (!icc || _tornDown) return false;
    const GFPoint unscaled = gesture->unscaledLocationForICC(icc);
    const int64_t state = gesture->gestureState();
    const std::string& kind = gesture->gestureKind();
    RVWPRep* rep = repAtUnscaledPoint(unscaled);
    if (kind == RVWPLongPress) {
        // A press that begins off the text starts no loupe, and its later moves and its end find
        // _loupe false. Moves need no rep, so the finger may leave the text while the loupe is up.
        if (state == RVDGestureStateBegan && rep) beginLoupe(rep, unscaled);
        else if (state == RVDGestureStateChanged) moveLoupe(unscaled);
        else if (state == RVDGestureStateEnded || state == RVDGestureStateCancelled || state == RVDGestureStateFailed) {
            // Stopped before the tap below sets the selection, since impl_updateHUDState shows no
            // menu while _loupe is set.
            stopLoupe();
            // Lifted over the text: the caret stays where the loupe showed it.
            if (state == RVDGestureStateEnded && rep)
                tappedInRep_point_tapCount_isTapHold_precise(rep, rep->convertNaturalPointFromUnscaledCanvas(unscaled), 1, true, false);
        }
        return true;
    }
    // Taps act once, when they end. Earlier states and a tap ending off the text are still
    // reported as handled, and a failed one is not.
    if (state != RVDGestureStateEnded || !rep) return state != RVDGestureStateFailed;
    // A double tap passes 2 and so selects a word, while a short tap passes 1 and sets the caret.
    // The point is converted to the rep's own coordinates, which the index lookup works in.
    tappedInRep_point_tapCount_isTapHold_precise(rep, rep->convertNaturalPointFromUnscaledCanvas(unscaled),
                                                 kind == RVWPImmediateDoubleTap ? 2 : 1, false, false);
    return true;
}

// Relies on the caller for a live canvas controller and a rep, as handleGesture checks both first.
void RVWPEditingController::beginLoupe(RVWPRep* rep, GFPoint unscaled) {
    RVDInteractiveCanvasController* icc = interactiveCanvasController();
    _loupe = true;
    RVWPEditMenuController::sharedEditMenuController()->hideEditMenu();
    RVWPHyperlinkUIController::sharedHyperlinkUIController()->endUISession();
    // The magnifier works in the canvas view's bounds, whereas gestures report unscaled canvas
    // points, hence the conversion here and in moveLoupe.
    RVWPTextMagnifierHorizontalRanged::sharedRangedMagnifier()->beginMagnifyingTarget_magnificationPoint_offset_animated(
        rep, icc->convertUnscaledToBoundsPoint(unscaled), {0, 0}, true);
}

void RVWPEditingController::moveLoupe(GFPoint unscaled) {
    RVDInteractiveCanvasController* icc = interactiveCanvasController();
    if (_loupe && icc) RVWPTextMagnifierHorizontalRanged::sharedRangedMagnifier()->setMagnificationPoint(icc->convertUnscaledToBoundsPoint(unscaled));
}

void RVWPEditingController::stopLoupe() {
    // The magnifier is shared, and _loupe records that this editor started it. Without this test,
    // tearing down an idle editor could stop a magnifier in use by another. It also makes a second
    // call harmless.
    if (!_loupe) return;
    _loupe = false;
    RVWPTextMagnifierHorizontalRanged* magnifier = RVWPTextMagnifierHorizontalRanged::sharedRangedMagnifier();
    if (magnifier->isMagnifying()) magnifier->stopMagnifying(true);
}

// Ending --------------------------------------------------------------------------

void RVWPEditingController::endEditing() {
    if (RVDInteractiveCanvasController* icc = interactiveCanvasController()) icc->endEditing();
}

void RVWPEditingController::teardown() {
    static const OBSel sel = obSel("teardown");
    obSend<void>(this, sel);
}

void RVWPEditingController::impl_teardown() {
    // A second teardown does nothing.
    if (_tornDown) return;
    stopLoupe();
    if (RVWPEditMenuController::sharedEditMenuController()->editor() == this) RVWPEditMenuController::sharedEditMenuController()->hideEditMenu();
    // The undo handlers cast their target to this class and edit its storage, so they must not
    // outlive the editor's work. The undo manager is reached through the canvas view, so teardown
    // has to run while the canvas controller still exists.
    if (OBUndoManager* um = undoManager()) um->removeAllActionsWithTarget(this);
    // From here on taps, gestures, text edits and style changes return early, and the menu is no
    // longer shown.
    _tornDown = true;
}

bool RVWPEditingController::editorCanHideEditMenu() { return obSend<bool>(this, OB_SEL("editorCanHideEditMenu")); }

// An exposed selector is bound to the public method itself. A dispatched one is bound to the impl_
// method, because the public method sends that same selector and would call itself without end if
// it were bound here. The strings must match those used in the sends and in the menu items
// exactly.
void RVWPEditingController::obRegister(OBRegistry& r) {
    r.def<RVWPEditingController, OBObject>("RVWPEditingController")
        .factory({})
        .adopts("RVDGestureTarget")
        .adopts("RVDTextInput")
        .exposed("storage", &RVWPEditingController::storage)
        .exposed("interactiveCanvasController", &RVWPEditingController::interactiveCanvasController)
        .exposed("editingReps", &RVWPEditingController::editingReps)
        .exposed("selection", &RVWPEditingController::selection)
        .exposed("setSelection:", &RVWPEditingController::setSelection)
        .dispatched("setSelection:withFlags:", &RVWPEditingController::impl_setSelection_withFlags)
        .exposed("insertionPoint", &RVWPEditingController::insertionPoint)
        .exposed("setInsertionPoint:", &RVWPEditingController::setInsertionPoint)
        .exposed("tappedInRep:point:tapCount:isTapHold:precise:", &RVWPEditingController::tappedInRep_point_tapCount_isTapHold_precise)
        .exposed("p_sendHandleTapNotification", &RVWPEditingController::p_sendHandleTapNotification)
        .dispatched("editorCanHideEditMenu", &RVWPEditingController::impl_editorCanHideEditMenu)
        .exposed("setIsBecomingActive:", &RVWPEditingController::setIsBecomingActive)
        .exposed("unfilteredText", &RVWPEditingController::unfilteredText)
        .dispatched("insertText:", &RVWPEditingController::impl_insertText)
        .exposed("deleteBackward", &RVWPEditingController::deleteBackward)
        .exposed("deleteForward", &RVWPEditingController::deleteForward)
        .exposed("replaceRange:withText:", &RVWPEditingController::replaceRange_withText)
        .dispatched("selectAll:", &RVWPEditingController::impl_selectAll)
        .dispatched("copy:", &RVWPEditingController::impl_copy)
        .dispatched("definitionAction:", &RVWPEditingController::impl_definitionAction)
        .dispatched("styleAction:", &RVWPEditingController::impl_styleAction)
        .dispatched("replaceAction:", &RVWPEditingController::impl_replaceAction)
        .exposed("toggleBoldface:", &RVWPEditingController::toggleBoldface)
        .exposed("toggleItalics:", &RVWPEditingController::toggleItalics)
        .exposed("toggleUnderline:", &RVWPEditingController::toggleUnderline)
        .exposed("uppercaseWord:", &RVWPEditingController::uppercaseWord)
        .exposed("lowercaseWord:", &RVWPEditingController::lowercaseWord)
        .exposed("capitalizeWord:", &RVWPEditingController::capitalizeWord)
        .dispatched("assignIntProperty:value:toSelection:forParagraph:", &RVWPEditingController::impl_assignIntProperty)
        .exposed("p_charIndexByMovingCharIndex:withEolAffinity:toBoundary:inDirection:preferPosition:isLeadingEdge:",
                 &RVWPEditingController::p_charIndexByMovingCharIndex_withEolAffinity_toBoundary_inDirection_preferPosition_isLeadingEdge)
        .exposed("rvax_listItemLabelForCharIndex:textIsLiteral:", &RVWPEditingController::rvax_listItemLabelForCharIndex_textIsLiteral)
        .exposed("rvax_rangeOfLineFragmentAtCharIndex:", &RVWPEditingController::rvax_rangeOfLineFragmentAtCharIndex)
        .exposed("endEditing", &RVWPEditingController::endEditing)
        .exposed("initWithStorage:interactiveCanvasController:", &RVWPEditingController::initWithStorage_interactiveCanvasController)
        .exposed("willResignTextInputEditor", &RVWPEditingController::willResignTextInputEditor)
        .dispatched("selectionChangedWithFlags:wpFlags:", &RVWPEditingController::impl_selectionChanged)
        .dispatched("textSelectionGranularityForTapCount:", &RVWPEditingController::impl_granularity)
        .dispatched("extraMenuItems", &RVWPEditingController::impl_extraMenuItems)
        .dispatched("canPerformEditorAction:withSender:", &RVWPEditingController::impl_canPerform)
        .dispatched("shouldShowEditMenu", &RVWPEditingController::impl_shouldShowEditMenu)
        .dispatched("p_updateHUDState", &RVWPEditingController::impl_updateHUDState)
        .dispatched("canEditTextString", &RVWPEditingController::impl_canEditTextString)
        .dispatched("teardown", &RVWPEditingController::impl_teardown);
}
