#pragma once
// The editor of one text storage on a canvas: it keeps the selection (a caret
// or a range), shows it in the storage's text reps through the canvas
// controller, turns taps into insertion points, words and paragraphs, runs the
// loupe while a finger is held down, shows the edit menu over a range and
// answers, three ways, which editing actions it offers (1 offer, -1 decline,
// 0 no opinion). Typing replaces the selection, as one undo step each, on the
// undo manager of the canvas's responder chain.

#include "platform/core/OBObject.h"
#include "platform/core/OBRange.h"
#include "platform/core/OBSel.h"
#include "platform/draw/GFGeometry.h"
#include "platform/frameworks/rvreading/canvas/RVDGesture.h"
#include "platform/frameworks/rvreading/storage/RVWPSelection.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/ui/UXMenuItem.h"

#include <string>
#include <string_view>
#include <vector>

class OBLocale;
class OBRegistry;
class OBUndoManager;
class RVDInteractiveCanvasController;
class RVWPRep;

// Posted after each tap the controller handled, with the controller as the object.
inline constexpr std::string_view RVWPEditingControllerHandleTapNotification = "RVWPEditingControllerHandleTapNotification";

// Text granularities and directions, as the text input system numbers them.
enum RVWPTextGranularity : int32_t {
    RVWPTextGranularityCharacter = 0,
    RVWPTextGranularityWord = 1,
    RVWPTextGranularitySentence = 2,
    RVWPTextGranularityParagraph = 3,
    RVWPTextGranularityLine = 4,
    RVWPTextGranularityDocument = 5,
};
enum RVWPTextDirection : int64_t {
    RVWPTextDirectionForward = 0,
    RVWPTextDirectionBackward = 1,
    RVWPTextDirectionRight = 2,
    RVWPTextDirectionLeft = 3,
};

class RVWPEditingController : public OBObject, public RVDGestureTarget {
public:
    // "initWithStorage:interactiveCanvasController:"
    static Ref<RVWPEditingController> makeWithStorage_interactiveCanvasController(RVWPStorage* storage,
                                                                                 RVDInteractiveCanvasController* icc);
    ~RVWPEditingController() override;

    RVWPStorage* storage() const noexcept { return _storage.get(); }        // "storage"
    RVDInteractiveCanvasController* interactiveCanvasController() const;    // "interactiveCanvasController"
    // The reps showing the storage.
    std::vector<RVWPRep*> editingReps() const;                              // "editingReps"

    // Selection: a caret (an empty range) or a range, always inside the text.
    RVWPSelection* selection() const noexcept { return _selection.get(); }  // "selection"
    void setSelection(RVWPSelection* selection) { setSelection_withFlags(selection, 0); }  // "setSelection:"
    // Dispatched: the selection with the flags its change is told with (selectionChangedWithFlags:wpFlags:), so an
    // editor of a sub-canvas can take away what its canvas does not do.
    void setSelection_withFlags(RVWPSelection* selection, uint64_t flags);  // "setSelection:withFlags:"
    uint64_t insertionPoint() const noexcept { return _selection->range().location; }  // "insertionPoint"
    void setInsertionPoint(uint64_t index);                                 // "setInsertionPoint:"
    // Dispatched: after every change of the selection; shows it and brings the menu up to date.
    void selectionChangedWithFlags_wpFlags(uint64_t flags, uint64_t wpFlags);  // "selectionChangedWithFlags:wpFlags:"

    // Taps, at a natural point of the rep. One tap places the caret; more select by the
    // granularity of their count.
    void tappedInRep_point_tapCount_isTapHold_precise(RVWPRep* rep, GFPoint point, uint64_t count, bool tapHold, bool precise);
    int32_t textSelectionGranularityForTapCount(uint64_t count);  // dispatched: character, word, paragraph
    void p_sendHandleTapNotification();                           // "p_sendHandleTapNotification"

    // The edit menu.
    std::vector<Ref<UXMenuItem>> extraMenuItems();                 // dispatched: none here
    int64_t canPerformEditorAction_withSender(OBSel action, OBObject* sender);  // dispatched, three-way
    bool shouldShowEditMenu();                                     // dispatched: a range, when the host allows menus
    bool editorCanHideEditMenu();                                 // "editorCanHideEditMenu"
    bool impl_editorCanHideEditMenu() { return true; }
    void p_updateHUDState();                                       // dispatched: the menu follows the selection
    void setIsBecomingActive(bool on) { _becomingActive = on; }    // "setIsBecomingActive:"
    bool isBecomingActive() const noexcept { return _becomingActive; }

    // Text.
    std::string unfilteredText() const;                            // "unfilteredText"
    bool canEditTextString();                                      // dispatched: YES here
    void insertText(const std::string& text);                      // "insertText:"
    void deleteBackward();                                         // "deleteBackward"
    void deleteForward();                                          // "deleteForward"
    void replaceRange_withText(OBRange range, const std::string& text);  // "replaceRange:withText:", one undo step
    void selectAll(OBObject* sender);                              // "selectAll:"
    void copy(OBObject* sender);                                   // "copy:": the selected text, as plain text
    // "definitionAction:": the system dictionary for the selected text, from the canvas's view controller.
    void definitionAction(OBObject* sender);
    // "styleAction:" and "replaceAction:": the edit menu becomes a submenu over the selection, and the
    // editor declines every other item while it shows. Style toggles bold, italic and underline;
    // replace changes the selected text's case. Each change is one undo step.
    void styleAction(OBObject* sender);
    void replaceAction(OBObject* sender);
    void toggleBoldface(OBObject* sender);    // "toggleBoldface:"
    void toggleItalics(OBObject* sender);     // "toggleItalics:"
    void toggleUnderline(OBObject* sender);   // "toggleUnderline:"
    void uppercaseWord(OBObject* sender);     // "uppercaseWord:"
    void lowercaseWord(OBObject* sender);     // "lowercaseWord:"
    void capitalizeWord(OBObject* sender);    // "capitalizeWord:"
    // "assignIntProperty:value:toSelection:forParagraph:": a character property over the selected text
    // (its whole paragraphs when asked), one undo step.
    void assignIntProperty_value_toSelection_forParagraph(int32_t property, int32_t value, RVWPSelection* selection, bool forParagraph);

    // "p_charIndexByMovingCharIndex:withEolAffinity:toBoundary:inDirection:preferPosition:isLeadingEdge:"
    uint64_t p_charIndexByMovingCharIndex_withEolAffinity_toBoundary_inDirection_preferPosition_isLeadingEdge(
        uint64_t index, bool* eolAffinity, int32_t boundary, int64_t direction, double* preferPosition, bool* isLeadingEdge);
    // "rvax_listItemLabelForCharIndex:textIsLiteral:": the list label of the character's paragraph.
    std::string rvax_listItemLabelForCharIndex_textIsLiteral(uint64_t index, bool* textIsLiteral);
    // "rvax_rangeOfLineFragmentAtCharIndex:": the laid-out line holding the character.
    OBRange rvax_rangeOfLineFragmentAtCharIndex(uint64_t index);

    // Gestures over its storage's reps: taps, double taps and the held finger (the loupe).
    bool canHandleGesture(RVDGesture* gesture) override;
    bool handleGesture(RVDGesture* gesture) override;
    bool isShowingLoupe() const noexcept { return _loupe; }

    // "initWithStorage:interactiveCanvasController:" on a controller made by class name; answers it.
    RVWPEditingController* initWithStorage_interactiveCanvasController(RVWPStorage* storage, OBObject* icc);
    // "willResignTextInputEditor": leaving the editor stack ends what it shows (its teardown).
    void willResignTextInputEditor() { teardown(); }
    void endEditing();  // "endEditing": the canvas controller ends editing
    // Dispatched: what the controller shows goes, and its undo steps with it. Runs once.
    void teardown();    // "teardown"

    static void obRegister(OBRegistry&);

protected:
    RVWPEditingController() = default;
    void setUp(RVWPStorage* storage, RVDInteractiveCanvasController* icc);
    void impl_selectionChanged(uint64_t flags, uint64_t wpFlags);
    void impl_setSelection_withFlags(OBObject* selection, uint64_t flags);
    int32_t impl_granularity(uint64_t count);
    std::vector<Ref<UXMenuItem>> impl_extraMenuItems();
    int64_t impl_canPerform(OBSel action, OBObject* sender);
    bool impl_shouldShowEditMenu();
    void impl_updateHUDState();
    bool impl_canEditTextString() { return true; }
    void impl_teardown();
    void impl_insertText(const std::string& text);
    void impl_selectAll(OBObject* sender);
    void impl_copy(OBObject* sender);
    void impl_definitionAction(OBObject* sender);
    void impl_styleAction(OBObject* sender);
    void impl_replaceAction(OBObject* sender);
    void impl_assignIntProperty(int32_t property, int32_t value, RVWPSelection* selection, bool forParagraph);

private:
    RVWPRep* repAtUnscaledPoint(GFPoint point) const;
    RVWPRep* repShowing(uint64_t index) const;
    OBRange clampedRange(OBRange range) const;
    bool isSurrogatePairAt(uint64_t index) const;
    OBRange rangeForGranularity(uint64_t index, int32_t granularity);
    OBUndoManager* undoManager() const;
    void restoreText(OBObject* record);
    void beginLoupe(RVWPRep* rep, GFPoint unscaled);
    void moveLoupe(GFPoint unscaled);
    void stopLoupe();
    enum class Submenu { None, Style, Replace };
    std::vector<Ref<UXMenuItem>> submenuItems() const;
    void showSubmenu(Submenu submenu);
    void toggleProperty(int32_t property);
    void replaceSelectionCase(std::string (*convert)(std::string_view, const OBLocale*));
    struct CharacterRun {
        Ref<RVSStyle> style;
        OBRange range;
    };
    std::vector<CharacterRun> characterRuns(OBRange range) const;
    void setCharacterRuns(OBRange range, const std::vector<CharacterRun>& runs);

    Ref<RVWPStorage> _storage;
    Weak<RVDInteractiveCanvasController> _icc;
    Ref<RVWPSelection> _selection = RVWPSelection::makeWithRange({0, 0});
    bool _becomingActive = false;
    bool _loupe = false;
    bool _tornDown = false;
    Submenu _submenu = Submenu::None;
};
