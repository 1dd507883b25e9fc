#pragma once
// The textbook's editor of one text storage: the engine's editing controller
// for read-only book text. It keeps a selection and never brings up a
// keyboard; what it adds is the edit menu over a selection (Copy, Glossary,
// Look Up, Highlight, Note, Search, Share), the three-way answers that decide
// which items show (1 offer, -1 decline, 0 no opinion), the actions behind
// them, and a few gesture rules for selecting text.
//
// Its neighbours are asked by name, as they come from other parts of the
// engine: the book's annotation controller (the canvas controller's
// "bookAnnotationController", else the document root's "annotationController"),
// the content node of the rep showing the text and whether its highlight
// controller allows highlights, the storage's annotation source, the canvas
// controller's delegate
// ("HXWPEditingControllerDelegate") and its layer host, which presents the
// glossary, dictionary and share pop-overs. The editors of a new highlight or
// note are opened by the textbook rep's highlight controller, called directly.

#include "platform/frameworks/rvreading/app/RVWPEditingController.h"
#include "platform/core/OBValue.h"

#include <string>
#include <vector>

class HXWPHighlightController;
class OBNotification;

class HXWPEditingController : public RVWPEditingController {
public:
    // "initWithStorage:interactiveCanvasController:" in one.
    static Ref<HXWPEditingController> makeWithStorage_interactiveCanvasController(RVWPStorage* storage,
                                                                                 RVDInteractiveCanvasController* icc);
    HXWPEditingController() = default;
    ~HXWPEditingController() override;

    bool startingInitialSelectionDrag() const noexcept { return mStartingInitialSelectionDrag; }
    void setStartingInitialSelectionDrag(bool on) { mStartingInitialSelectionDrag = on; }
    // Started by a highlight editor that asked for the edit menu: no Highlight and no Note then.
    bool createdFromAnnotationHUD() const noexcept { return mCreatedFromAnnotationHUD; }

    // Engine operations.
    void didBecomeTextInputEditor();  // "didBecomeTextInputEditor"
    bool wantsKeyboard() const { return false; }
    bool isParagraphModeWithSelection_onStorage(RVWPSelection*, RVWPStorage*) const { return false; }
    void tappedOnKnob(OBObject*) {}
    int64_t knobTrackingTapCount() const { return mStartingInitialSelectionDrag ? 2 : 1; }
    std::vector<RVWPRep*> hxEditingReps() const;                    // "editingReps": those showing the selection
    RVWPRep* repForStorage_range(RVWPStorage* storage, OBRange range) const;  // "repForStorage:range:"
    bool willShowMenuForSelection(RVWPSelection* selection);       // "willShowMenuForSelection:"
    void dismissActivePopovers();                                  // "dismissActivePopovers"
    bool canHandleGesture(RVDGesture* gesture) override;
    bool handleGesture(RVDGesture* gesture) override;

    // The menu's actions.
    void menuCopy(OBObject* sender);        // "menuCopy:"
    void p_showGlossary(OBObject* sender);  // "p_showGlossary:"
    void showDictionary(OBObject* sender);  // "showDictionary:"
    void highlight(OBObject* sender);       // "highlight:"
    void addNote(OBObject* sender);         // "addNote:"
    void searchSelection(OBObject* sender); // "searchSelection:"
    void shareSelection(OBObject* sender);  // "shareSelection:"

    // Highlights and notes.
    void highlightWithStyle(int32_t style);  // "highlightWithStyle:"
    int32_t currentAnnotationStyle();        // "currentAnnotationStyle"
    void p_addNote();
    void p_removeNote();
    bool p_canEditNote();
    int32_t p_currentNoteStyle();
    void p_addHighlightForSelection(RVWPSelection* selection);
    Ref<RVWPSelection> p_selectionOrAnnotation();
    // The topmost annotation under the selection (one character at a caret), or none.
    Ref<OBObject> annotationUnderSelection();
    Ref<OBObject> p_activityItemProviderWithCurrentSelection();

    // The rules behind the menu.
    bool p_canHighlight();
    bool p_canAddNote();
    bool p_canCopySelection(RVWPSelection* selection);
    bool p_canShowGlossaryForSelection(RVWPSelection* selection);
    bool p_canShowDictionaryForSelection(RVWPSelection* selection);
    bool p_canSearchSelection(RVWPSelection* selection);
    bool p_canShareSelection(RVWPSelection* selection);

    // The content node's annotation cache about the selection's range; each needs a range.
    bool p_selectionHasNote(RVWPSelection* selection);
    bool p_selectionHasHighlight(RVWPSelection* selection);
    bool p_selectionIsStrictSubrangeOfHighlight(RVWPSelection* selection);
    bool p_selectionIsExactRangeOfHighlight(RVWPSelection* selection);
    bool p_selectionContainsSomeUnhighlightedText(RVWPSelection* selection);
    bool p_selection_highlightMatchesStyle(RVWPSelection* selection, int32_t style);

    // Dispatched: what a canvas of the same book does to open pop-overs when it scrolls; nothing here.
    void dismissPopoversForCanvasScroll();

    OBObject* annotationController() const;
    OBObject* editingDelegate() const;
    OBObject* layerHost() const;

    static void obRegister(OBRegistry&);

protected:
    void takeAnnotationHandOff();
    int32_t impl_granularity(uint64_t count) { return count == 3 ? RVWPTextGranularityParagraph : RVWPTextGranularityWord; }
    std::vector<Ref<UXMenuItem>> impl_extraMenuItems();
    int64_t impl_canPerform(OBSel action, OBObject* sender);
    bool impl_shouldShowEditMenu();
    bool impl_canEditTextString();
    void impl_copy(OBObject* sender);
    void impl_teardown();
    void impl_dismissPopoversForCanvasScroll() {}

private:
    int64_t answerForRangeAction(OBSel action, OBObject* sender, RVWPSelection* selection);
    bool selectionIsRange() const;
    std::string selectedText(RVWPSelection* selection);
    bool trimmedSelectionHasText();
    bool repAllowsHighlights(RVWPRep* rep) const;
    bool canModifyAnnotations() const;
    OBValue askCache(const char* selector, RVWPSelection* selection, const OBArray& extra = {});
    void showGlossaryOrDictionary(int64_t type, RVWPSelection* selection);
    // The textbook rep's highlight controller; none for a rep of another kind.
    static HXWPHighlightController* highlightControllerOfRep(RVWPRep* rep);
    void observeCanvasScrolling();
    void stopObservingCanvasScrolling();
    void canvasWillScroll(OBNotification* notification);

    bool mStartingInitialSelectionDrag = false;
    bool mCreatedFromAnnotationHUD = false;
    bool _handOffTaken = false;
    std::vector<Ref<OBObject>> _scrollObservers;
};
