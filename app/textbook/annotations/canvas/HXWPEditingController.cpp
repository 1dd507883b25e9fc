/*
 * Runs the text selection on a book page: it decides which edit-menu actions apply and carries
 * them out as copies, searches, popovers, highlights and notes. Neighbours such as the annotation
 * controller, the delegate and the layer host are mostly asked by selector name, so one that lacks
 * a method is passed over. A caret on a highlight can stand for that highlight through
 * annotationUnderSelection(). Changes go to the annotation controller first; the page's highlight
 * controller then refreshes its cache and opens its editor. The hand-off must be taken before the
 * menu rules run, because they read its flag.
 */
#include "HXWPEditingController.h"

#include "HXWPHighlightController.h"

#include "app/textbook/annotations/HXAnnotation.h"

#include "app/mediacore/controllers/VXPopoverController.h"
#include "app/textbook/layout/reps/HXWPRep.h"
#include "app/textbook/model/HXUtilities.h"
#include "app/textbook/model/HXWPStorage.h"
#include "app/textbook/model/RVWPStorage+wordcount.h"
#include "platform/core/OBBlock.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBThread.h"
#include "platform/frameworks/rvreading/app/RVWPRep+RVAAdditions.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVWPRep.h"
#include "platform/frameworks/rvreading/persistence/RVKDocumentRoot.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/frameworks/vxcommoncore/VXSystemRelease.h"
#include "platform/ui/UXKeyCommand.h"
#include "platform/ui/UXPasteboard.h"

#include <algorithm>

OB_REGISTERS(HXWPEditingController);

namespace {

// An answer of a neighbour found by name; null when it has none. Boxed, so the neighbour's own
// C++ types decide how the arguments arrive.
OBValue ask(const OBObject* target, const char* selector, const OBArray& args = {}) {
    const OBSel sel = obSel(selector);
    // The null target is caught before the selector is looked up, so questions can be nested, as
    // in repAllowsHighlights(), where the page itself may be null.
    return target && obRespondsToSelector(target, sel) ? obSendBoxed(target, sel, args) : OBValue();
}

// Tells a method that is absent from one that answers false or 0, which ask() alone cannot do. The
// glossary rule and the sender's tag in highlight() depend on the difference.
bool answers(const OBObject* target, const char* selector) { return target && obRespondsToSelector(target, obSel(selector)); }

OBRange rangeOf(const OBValue& annotation) {
    const OBValue range = ask(annotation.object().get(), "annotationStorageRange");
    // An annotation that gives no range becomes an empty one at OBNotFound, so the length tests in
    // impl_canPerform() and p_addHighlightForSelection() turn it away.
    return range.isNull() ? OBRange{OBNotFound, 0} : obUnbox<OBRange>(range);
}

int32_t styleOf(const OBValue& annotation) { return ask(annotation.object().get(), "annotationStyle").intValue(); }

// A note stored as an empty string counts as no note, so a note can still be added to that
// annotation.
bool hasNote(const OBValue& annotation) { return !ask(annotation.object().get(), "annotationNote").stringValue().empty(); }

// The smallest range covering both, with any gap between them included: {4, 3} and {10, 2} start
// at 4 and end at 12, which gives {4, 8}. Neither range may be at OBNotFound, as the end is
// computed by adding to the location.
OBRange unionRange(OBRange a, OBRange b) {
    const uint64_t start = std::min(a.location, b.location), end = std::max(a.location + a.length, b.location + b.length);
    return {start, end - start};
}

// Spaces and tabs only: a line break among them is text to mark.
bool isBlankOfSpacesAndTabs(const std::string& text) {
    // An empty string passes too, since all_of() is true of no characters; an empty selection
    // therefore counts as having no text to mark.
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t'; });
}

std::string trimmedOfWhitespaceAndBreaks(const std::string& text) {
    static constexpr const char* kSpace = " \t\r\n\f\v";
    const size_t first = text.find_first_not_of(kSpace);
    // Text of nothing but whitespace ends here. Past this point a last character is sure to exist:
    // in " ab\n" the first is at 1 and the last at 2, so two characters, "ab", are kept.
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// Bottom first, as they are drawn: the last is on top.
std::vector<Ref<OBObject>> orderedForVisualStacking(const OBArray& annotations) {
    std::vector<Ref<OBObject>> objects;
    for (const OBValue& a : annotations) objects.push_back(a.object());
    return hxAnnotationsOrderedForVisualStacking(std::move(objects));
}

// Pairs of a title key, localised when the menu is built, and the action it sends, in menu order.
// An action added here also needs a rule in impl_canPerform() or answerForRangeAction(), which
// otherwise answer 0, and an entry in obRegister() so that it can be sent by name.
constexpr const char* kMenuKeys[][2] = {
    {"Copy", "menuCopy:"},          {"Glossary", "p_showGlossary:"}, {"Look Up", "showDictionary:"},
    {"Highlight", "highlight:"},    {"Note", "addNote:"},            {"Search", "searchSelection:"},
    {"Share", "shareSelection:"},
};

// The style answered when there is no annotation controller to ask for the current one.
constexpr int32_t kDefaultStyle = 3;

}  // namespace

// --- Making ------------------------------------------------------------------------------------

Ref<HXWPEditingController> HXWPEditingController::makeWithStorage_interactiveCanvasController(RVWPStorage* storage,
                                                                                             RVDInteractiveCanvasController* icc) {
    Ref<HXWPEditingController> controller = adopt(new HXWPEditingController());
    // The set-up has to come first, because the hand-off is read from the canvas controller passed
    // in here. Scroll notices are not observed yet; that begins in didBecomeTextInputEditor().
    controller->setUp(storage, icc);
    controller->takeAnnotationHandOff();
    return controller;
}

// Covers an editor that is released without a teardown: its observer tokens would otherwise stay
// with the notification centre. After a teardown the list is already empty and nothing happens.
HXWPEditingController::~HXWPEditingController() { stopObservingCanvasScrolling(); }

// A highlight editor that asks for the edit menu leaves its annotation in the canvas controller's hand-off
// slot; the slot is emptied, so the next editor starts plainly.
void HXWPEditingController::takeAnnotationHandOff() {
    // Both ways of making an editor may come through here, one after the other. A second pass
    // would find the slot already emptied and turn mCreatedFromAnnotationHUD back to false.
    if (_handOffTaken) return;
    _handOffTaken = true;
    RVDInteractiveCanvasController* icc = interactiveCanvasController();
    const OBValue handed = ask(icc, "MelodexMobileContext");
    // An HXAnnotation in the slot is the sign of the hand-off. Any other object there is not for
    // this editor and is left in place.
    mCreatedFromAnnotationHUD = dynamic_cast<const HXAnnotation*>(handed.object().get()) != nullptr;
    if (mCreatedFromAnnotationHUD) ask(icc, "setMelodexMobileContext:", {OBValue()});
}

void HXWPEditingController::didBecomeTextInputEditor() {
    // The canvas controller makes its editor by class name and sends this right after the engine's
    // initialisation: the hand-off is taken here for an editor made so.
    takeAnnotationHandOff();
    observeCanvasScrolling();
}

void HXWPEditingController::impl_teardown() {
    // Scroll notices are stopped before the base class takes its state down, so none of them
    // reaches an editor that is half torn down.
    stopObservingCanvasScrolling();
    RVWPEditingController::impl_teardown();
}

void HXWPEditingController::observeCanvasScrolling() {
    // Observers already in place are kept. Adding a second set would dismiss the popovers twice
    // for one scroll.
    if (!_scrollObservers.empty()) return;
    OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
    // The notification centre keeps the blocks, so a strong reference in them would keep the
    // editor alive and its destructor, which removes them, would not run.
    Weak<HXWPEditingController> weak(this);
    // No object is given to filter on, so notices arrive from other canvases as well;
    // canvasWillScroll() sorts out which of them concern this book.
    for (std::string_view name : {RVDCanvasWillScrollNotification, RVDCanvasWillAnimateScrollNotification, RVDCanvasDidScrollNotification})
        _scrollObservers.push_back(center->addObserverForName_object_queue_usingBlock(name, nullptr, nullptr, [weak](OBNotification* note) {
            if (Ref<HXWPEditingController> self = weak.lock()) self->canvasWillScroll(note);
        }));
}

void HXWPEditingController::stopObservingCanvasScrolling() {
    for (const Ref<OBObject>& token : _scrollObservers) OBNotificationCenter::defaultCenter()->removeObserver(token.get());
    // An emptied list is also what allows observeCanvasScrolling() to start again later.
    _scrollObservers.clear();
}

void HXWPEditingController::canvasWillScroll(OBNotification* notification) {
    OBObject* canvas = notification ? notification->object() : nullptr;
    RVPObjectContext* context = storage() ? storage()->context() : nullptr;
    Ref<RVKDocumentRoot> root = context ? context->documentRoot() : nullptr;
    // The editor's own canvas counts, and so does another canvas showing the same document root,
    // since a popover may belong to text that is moving there. Scrolls of other books are ignored.
    const bool sameBook = canvas == interactiveCanvasController() ||
                          (root && ask(canvas, "documentRoot").object().get() == static_cast<OBObject*>(root.get()));
    if (sameBook) dismissPopoversForCanvasScroll();
}

// Sent by name, so the call goes through the entry that obRegister() binds to
// impl_dismissPopoversForCanvasScroll.
void HXWPEditingController::dismissPopoversForCanvasScroll() { obSend<void>(this, obSel("dismissPopoversForCanvasScroll")); }

// --- Neighbours ----------------------------------------------------------------------------------

OBObject* HXWPEditingController::annotationController() const {
    RVDInteractiveCanvasController* icc = interactiveCanvasController();
    // The canvas controller's own annotation controller wins, and the document root's is the
    // fallback for a canvas without one. Either comes back as a borrowed pointer, so its owner
    // must keep it alive while the caller uses it.
    if (OBObject* book = ask(icc, "bookAnnotationController").object().get()) return book;
    RVPObjectContext* context = storage() ? storage()->context() : nullptr;
    Ref<RVKDocumentRoot> root = context ? context->documentRoot() : nullptr;
    return ask(root.get(), "annotationController").object().get();
}

OBObject* HXWPEditingController::editingDelegate() const {
    RVDInteractiveCanvasController* icc = interactiveCanvasController();
    return icc ? icc->delegate() : nullptr;
}

OBObject* HXWPEditingController::layerHost() const {
    RVDInteractiveCanvasController* icc = interactiveCanvasController();
    return icc ? icc->layerHost() : nullptr;
}

bool HXWPEditingController::canModifyAnnotations() const { return ask(annotationController(), "canModifyAnnotations").boolValue(); }

std::vector<RVWPRep*> HXWPEditingController::hxEditingReps() const {
    std::vector<RVWPRep*> showing;
    if (!selection()) return showing;
    const OBRange wanted = selection()->range();
    for (RVWPRep* rep : editingReps()) {
        const OBRange shown = rep->range();
        const uint64_t end = shown.location + shown.length;
        // A range must share at least one character with the page: {10, 5} does not meet a page
        // {15, 10}. A caret has no characters, so both ends of the page count for it, and a caret
        // at 15 meets both a page {10, 5} and a page {15, 10}.
        const bool meets = wanted.length ? wanted.location < end && shown.location < wanted.location + wanted.length
                                         : wanted.location >= shown.location && wanted.location <= end;
        if (meets) showing.push_back(rep);
    }
    return showing;
}

RVWPRep* HXWPEditingController::repForStorage_range(RVWPStorage* wanted, OBRange range) const {
    // This editor can answer for its own storage alone; a question about another text gets no
    // page.
    if (wanted != storage()) return nullptr;
    const std::vector<RVWPRep*> reps = editingReps();
    // The start of the range decides: a selection running over two pages belongs to the one
    // holding its first character. Null is an ordinary answer, for a start that no page being
    // edited shows, and callers must allow for it.
    for (RVWPRep* rep : reps)
        if (rep->columnForCharIndex(range.location)) return rep;
    return nullptr;
}

bool HXWPEditingController::repAllowsHighlights(RVWPRep* rep) const {
    return ask(ask(rep, "highlightController").object().get(), "shouldAllowHighlights").boolValue();
}

// --- Selection ------------------------------------------------------------------------------------

bool HXWPEditingController::selectionIsRange() const { return selection() && selection()->range().length > 0; }

std::string HXWPEditingController::selectedText(RVWPSelection* s) { return s ? storage()->substringWithRange(s->range()) : std::string(); }

bool HXWPEditingController::trimmedSelectionHasText() { return !isBlankOfSpacesAndTabs(selectedText(selection())); }

Ref<OBObject> HXWPEditingController::annotationUnderSelection() {
    if (!selection() || !storage()) return {};
    OBRange range = selection()->range();
    // An empty range covers no character to look under, so a caret at 12 asks about {12, 1}, the
    // character just after it.
    if (!range.length) range.length = 1;
    const OBValue source = ask(storage(), "annotationSource");
    const OBValue found = ask(source.object().get(), "annotationsForRange:", {obBox(range)});
    if (!found.isArray() || found.array().empty()) return {};
    // Where highlights overlap, the last in stacking order is the one drawn on top, so the
    // reader's action applies to the highlight they see.
    return orderedForVisualStacking(found.array()).back();
}

Ref<RVWPSelection> HXWPEditingController::p_selectionOrAnnotation() {
    // A real range is returned unchanged even when it touches a highlight. A caret at 12 on a
    // highlight {10, 5} becomes {10, 5}, and a caret on plain text stays a caret, which callers
    // must expect.
    if (selectionIsRange() || !selection()) return Ref<RVWPSelection>(selection());
    Ref<OBObject> annotation = annotationUnderSelection();
    return annotation ? RVWPSelection::makeWithRange(rangeOf(OBValue(annotation))) : Ref<RVWPSelection>(selection());
}

// --- The menu ------------------------------------------------------------------------------------

std::vector<Ref<UXMenuItem>> HXWPEditingController::impl_extraMenuItems() {
    // The items are built without looking at the selection. Whether an action applies is answered
    // separately by impl_canPerform().
    std::vector<Ref<UXMenuItem>> items;
    for (const auto& [key, action] : kMenuKeys) items.push_back(UXMenuItem::makeWithTitle_action(HXLocalizedString(key), obSel(action)));
    return items;
}

bool HXWPEditingController::impl_shouldShowEditMenu() {
    // A popover already on screen keeps the menu away, whatever the base class would answer.
    if (VXPopoverController::currentVisiblePopover()) return false;
    return RVWPEditingController::impl_shouldShowEditMenu();
}

bool HXWPEditingController::impl_canEditTextString() {
    // The delegate is asked whether editing is disallowed, so its answer is turned round.
    return !ask(editingDelegate(), "disallowEditingOfTextStringWithStorage:", {OBValue(static_cast<OBObject*>(storage()))}).boolValue();
}

int64_t HXWPEditingController::impl_canPerform(OBSel action, OBObject* sender) {
    static const OBSel highlightSel = obSel("highlight:"), noteSel = obSel("addNote:");
    // The answer is 1 to offer an action, -1 to refuse it and 0 for no verdict. Off the main
    // thread it is 0, given before the selection is touched.
    if (!OBThread::isMainThread()) return 0;
    // Highlight and Note also work from a caret on an existing highlight, so they are judged on
    // this widened target. The remaining actions need a range the reader has really selected.
    Ref<RVWPSelection> target = p_selectionOrAnnotation();
    const bool targetIsRange = target && target->range().length > 0;
    // An editor opened from a highlight's own editor refuses Highlight and Note, whatever
    // p_canHighlight() or p_canAddNote() would say.
    if (action == highlightSel && targetIsRange) return !mCreatedFromAnnotationHUD && p_canHighlight() ? 1 : -1;
    if (action == noteSel && targetIsRange) return !mCreatedFromAnnotationHUD && p_canAddNote() ? 1 : -1;
    // A caret gives no verdict for the other actions, or for Highlight and Note when no highlight
    // lies under it.
    if (!selectionIsRange()) return 0;
    return answerForRangeAction(action, sender, selection());
}

int64_t HXWPEditingController::answerForRangeAction(OBSel action, OBObject* sender, RVWPSelection* s) {
    auto yesNo = [](bool offer) -> int64_t { return offer ? 1 : -1; };
    if (action == obSel("copy:"))
        // Only the keyboard's copy: the menu shows this controller's "Copy" in place of the engine's.
        return dynamic_cast<UXKeyCommand*>(sender) ? yesNo(p_canCopySelection(s)) : -1;
    if (action == obSel("menuCopy:")) return yesNo(p_canCopySelection(s));
    if (action == obSel("p_showGlossary:")) return yesNo(p_canShowGlossaryForSelection(s));
    if (action == obSel("showDictionary:")) return yesNo(p_canShowDictionaryForSelection(s));
    if (action == obSel("searchSelection:")) return yesNo(p_canSearchSelection(s));
    if (action == obSel("shareSelection:")) return yesNo(p_canShareSelection(s));
    // The base class keeps its say on this action; it is not forced to a yes or no here.
    if (action == obSel("lookUp:")) return RVWPEditingController::impl_canPerform(action, sender);
    if (action == obSel("selectAll:")) return yesNo(ask(editingDelegate(), "allowSelectAll").boolValue());
    return 0;
}

bool HXWPEditingController::willShowMenuForSelection(RVWPSelection* s) {
    if (!s) return false;
    // Copy, dictionary, search and share decide this. Highlight, Note and Glossary are not
    // consulted, so the delegate's glossary and the annotation controller are not asked.
    return p_canCopySelection(s) || p_canShowDictionaryForSelection(s) || p_canSearchSelection(s) || p_canShareSelection(s);
}

void HXWPEditingController::dismissActivePopovers() { ask(layerHost(), "dismissSharePopover"); }

// --- Rules ---------------------------------------------------------------------------------------

bool HXWPEditingController::p_canHighlight() {
    if (!selection() || !canModifyAnnotations()) return false;
    Ref<OBObject> annotation = annotationUnderSelection();
    // For a highlight under the selection the page is looked up by the highlight's own start, not
    // the selection's.
    const OBRange range = annotation ? rangeOf(OBValue(annotation)) : selection()->range();
    RVWPRep* rep = repForStorage_range(storage(), range);
    // A highlight may begin on a page that is not being edited. With one at {80, 40} and a page
    // that starts at 100, index 80 finds no page, but a caret at 110 does.
    if (!rep) rep = repForStorage_range(storage(), selection()->range());
    if (!repAllowsHighlights(rep)) return false;
    // An existing highlight can be restyled whatever it covers. A new one needs something besides
    // spaces and tabs, or it would mark nothing readable.
    return annotation || trimmedSelectionHasText();
}

bool HXWPEditingController::p_canAddNote() {
    if (!selection() || !canModifyAnnotations()) return false;
    // On an existing annotation the presence of a note alone decides. One that already has a note
    // is left to p_canEditNote().
    if (Ref<OBObject> annotation = annotationUnderSelection()) return !hasNote(OBValue(annotation));
    return repAllowsHighlights(repForStorage_range(storage(), selection()->range())) && trimmedSelectionHasText();
}

bool HXWPEditingController::p_canCopySelection(RVWPSelection* s) {
    // A range with a length can still have an empty string equivalent, and then there is nothing
    // to put on the pasteboard.
    return s && s->range().length && !storage()->stringEquivalentFromRange(s->range()).empty();
}

bool HXWPEditingController::p_canShowGlossaryForSelection(RVWPSelection* s) {
    const OBObject* delegate = editingDelegate();
    // Just an explicit no from the delegate rules the glossary out. A delegate without this
    // optional method does not forbid it, hence the check with answers() first.
    if (answers(delegate, "allowGlossary") && !ask(delegate, "allowGlossary").boolValue()) return false;
    RVPObjectContext* context = storage()->context();
    Ref<RVKDocumentRoot> root = context ? context->documentRoot() : nullptr;
    const OBValue glossary = ask(root.get(), "glossary");
    // The action is offered when the book's glossary has an entry for the selected text, so a book
    // without a glossary does not offer it.
    return !ask(glossary.object().get(), "entryForTerm:", {OBValue(selectedText(s))}).isNull();
}

bool HXWPEditingController::p_canShowDictionaryForSelection(RVWPSelection* s) {
    if (!s) return false;
    const OBRange range = s->range();
    // Up to three words can be a term; a fourth rules the dictionary out. The bytes are U+FFFC in
    // UTF-8, the character that stands for an embedded object in text, which has no word to look
    // up.
    return wordCountOfRange(storage(), range) <= 3 && selectedText(s).find("\xEF\xBF\xBC") == std::string::npos;
}

bool HXWPEditingController::p_canSearchSelection(RVWPSelection* s) {
    if (!s || !s->range().length) return false;
    if (selectedText(s).find("\xEF\xBF\xBC") != std::string::npos) return false;
    // A search string must lie within one paragraph, so a selection across a paragraph break is
    // not offered for search.
    return storage()->paragraphIndexRangeForCharRange(s->range()).length == 1;
}

bool HXWPEditingController::p_canShareSelection(RVWPSelection* s) { return p_canCopySelection(s) && isQuillrunOrLater(); }

// --- Copying, searching and sharing --------------------------------------------------------------------

Ref<OBObject> HXWPEditingController::p_activityItemProviderWithCurrentSelection() {
    OBObject* delegate = editingDelegate();
    OBObject* annotations = annotationController();
    // An empty answer is part of the contract: impl_copy() then falls back to the plain text.
    if (!delegate || !annotations || !selectionIsRange()) return {};
    RVWPRep* rep = repForStorage_range(storage(), selection()->range());
    const OBValue title = ask(delegate, "titleOfCurrentNavigationUnit");
    // The item provider works from an annotation, so one is requested for the selection even where
    // nothing is highlighted. It carries style 0 and the title of the current navigation unit.
    const OBValue temporary = ask(annotations, "temporaryAnnotationForStorage:contentNode:withRange:style:chapterTitle:",
                                  {OBValue(static_cast<OBObject*>(storage())), ask(rep, "storageContentNode"),
                                   obBox(selection()->range()), OBValue(int32_t(0)), title});
    if (temporary.isNull()) return {};
    return ask(delegate, "activityItemProviderWithCachedAnnotation:", {temporary}).object();
}

void HXWPEditingController::impl_copy(OBObject*) {
    if (!selectionIsRange()) return;
    // Where nothing makes an item provider (a canvas without the book's delegate, or no annotation store), the
    // selected text itself is copied: a Copy that copied nothing would lose what the reader asked for.
    Ref<OBObject> provider = p_activityItemProviderWithCurrentSelection();
    // The fallback depends on whether there is a provider, not on what it says: a provider's
    // string is used as it comes, even when it is empty.
    const std::string text = provider ? ask(provider.get(), "pasteboardString").stringValue()
                                      : storage()->stringEquivalentFromRange(selection()->range());
    UXPasteboard::generalPasteboard()->setValue_forPasteboardType(OBValue(text), "public.utf8-plain-text");
}

// A separate selector lets answerForRangeAction() offer this menu entry while refusing the
// engine's own copy: to the menu. Both end in the same copying.
void HXWPEditingController::menuCopy(OBObject* sender) { copy(sender); }

void HXWPEditingController::searchSelection(OBObject*) {
    // The string is taken from the selection and handed over before editing ends, while there is
    // still a selection to read.
    ask(editingDelegate(), "presentSearchResultsForString:", {OBValue(selectedText(selection()))});
    endEditing();
}

void HXWPEditingController::shareSelection(OBObject*) {
    if (!selectionIsRange()) return;
    RVWPRep* rep = repForStorage_range(storage(), selection()->range());
    // Gives the popover something to point at. When no edited page shows the start of the
    // selection, the rectangle stays empty.
    const GFRect target = rep ? rva_boundsRectForRange(rep, selection()->range()) : GFRect{};
    ask(layerHost(), "presentSharePopoverWithItemProvider:targetRect:",
        {OBValue(p_activityItemProviderWithCurrentSelection()), obBox(target)});
}

// --- Glossary and dictionary ------------------------------------------------------------------------

void HXWPEditingController::p_showGlossary(OBObject*) { showGlossaryOrDictionary(0, selection()); }

void HXWPEditingController::showDictionary(OBObject*) { showGlossaryOrDictionary(2, selection()); }

// Type 0 is the glossary and type 2 the dictionary, the two values passed by the callers above. A
// caret is reported and nothing is shown.
void HXWPEditingController::showGlossaryOrDictionary(int64_t type, RVWPSelection* s) {
    if (!s || !s->range().length) {
        RVU_ASSERT_FAILURE("-[HXWPEditingController p_showGlossaryOrDictionary:forSelection:]",
                           type == 0 ? "Showing glossary popover from non range selection" : "Showing dictionary popover from non range selection");
        return;
    }
    RVWPRep* rep = repForStorage_range(storage(), s->range());
    // The term is trimmed but the range is not: selecting " cell\n" looks up "cell", while the
    // range passed along still covers the blank and the break.
    ask(layerHost(), "presentGlossaryPopoverOfType:withTerm:rangeInRep:rep:",
        {OBValue(type), OBValue(trimmedOfWhitespaceAndBreaks(selectedText(s))), obBox(s->range()), OBValue(static_cast<OBObject*>(rep))});
    endEditing();
}

// --- Highlights and notes -------------------------------------------------------------------------

int32_t HXWPEditingController::currentAnnotationStyle() {
    OBObject* annotations = annotationController();
    if (!annotations) return kDefaultStyle;
    if (Ref<OBObject> annotation = annotationUnderSelection()) {
        const OBRange range = selection()->range();
        // The highlight's own style is answered for a caret on it or a selection that covers it
        // whole. For a highlight {10, 5}, selecting {8, 10} gives the union {8, 10}, equal to the
        // selection, so its style is used. Selecting {12, 10} gives {10, 12}, which differs, and
        // the controller's current style is answered instead.
        if (!range.length || unionRange(rangeOf(OBValue(annotation)), range) == range) return styleOf(OBValue(annotation));
    }
    return ask(annotations, "currentAnnotationStyle").intValue();
}

void HXWPEditingController::highlight(OBObject* sender) {
    OBObject* annotations = annotationController();
    if (!annotations) return;
    // A sender with a tag, such as a style button, names the style by it. Any other sender gets
    // the style that applies to the selection.
    const int32_t style = answers(sender, "tag") ? ask(sender, "tag").intValue() : currentAnnotationStyle();
    // Style 0 means no highlight: the annotation under the selection is destroyed, and the current
    // style is left as it was for the next highlight.
    if (style == 0) {
        if (Ref<OBObject> annotation = annotationUnderSelection())
            ask(annotations, "destroyAnnotation:undoContext:", {OBValue(annotation), OBValue()});
        return;
    }
    // Must come before the highlight is added, because p_addHighlightForSelection() takes no style
    // and reads the current one back from the controller.
    ask(annotations, "setCurrentAnnotationStyle:", {OBValue(style)});
    // From a caret on a highlight this is the highlight's full range, so the new style is applied
    // to that whole stretch of text.
    Ref<RVWPSelection> target = p_selectionOrAnnotation();
    p_addHighlightForSelection(target.get());
    endEditing();
}

void HXWPEditingController::p_addHighlightForSelection(RVWPSelection* s) {
    if (!s || !s->range().length) {
        RVU_ASSERT_FAILURE("-[HXWPEditingController p_addHighlightForSelection:]", "Highlighting non range selection");
        return;
    }
    OBObject* annotations = annotationController();
    RVWPRep* rep = repForStorage_range(storage(), s->range());
    // The content node comes from the page where the range starts; with no such page the question
    // goes out with a null node. The returned record is kept for the editor opened below.
    const OBValue added = ask(annotations, "addAnnotationForStorage:range:contentNode:style:undoContext:",
                              {OBValue(static_cast<OBObject*>(storage())), obBox(s->range()), ask(rep, "storageContentNode"),
                               OBValue(ask(annotations, "currentAnnotationStyle").intValue()), OBValue()});
    // The highlight controller draws the change from its cache first, then opens its editor on the record
    // (none when nothing was stored: it finds no record to show).
    if (HXWPHighlightController* highlights = highlightControllerOfRep(rep)) {
        highlights->updateCachedAnnotations();
        highlights->showHighlightEditorForAnnotation(added.object().get());
    }
}

HXWPHighlightController* HXWPEditingController::highlightControllerOfRep(RVWPRep* rep) {
    // Both casts let null through: with no page, a page of another class or another kind of
    // highlight controller the answer is null, and callers skip the drawing and the editor.
    auto* text = dynamic_cast<HXWPRep*>(rep);
    return text ? dynamic_cast<HXWPHighlightController*>(text->highlightController()) : nullptr;
}

void HXWPEditingController::highlightWithStyle(int32_t style) {
    OBObject* annotations = annotationController();
    if (!selection() || !annotations) return;
    // The style becomes current even when nothing is selected but a caret on plain text, so the
    // next highlight uses it.
    ask(annotations, "setCurrentAnnotationStyle:", {OBValue(style)});
    if (selectionIsRange()) {
        p_addHighlightForSelection(selection());
        return;
    }
    // A caret restyles the highlight beneath it in place instead of adding one over its range. An
    // equal style is skipped, so no change is made for nothing. Unlike highlight(), this leaves
    // editing on.
    if (Ref<OBObject> annotation = annotationUnderSelection(); annotation && styleOf(OBValue(annotation)) != style)
        ask(annotations, "modifyAnnotation:withStyle:undoContext:", {OBValue(annotation), OBValue(style), OBValue()});
}

void HXWPEditingController::addNote(OBObject*) { p_addNote(); }

void HXWPEditingController::p_addNote() {
    OBObject* annotations = annotationController();
    if (!selection() || !annotations) return;
    OBValue annotation(annotationUnderSelection());
    OBRange range = selection()->range();
    if (!annotation.isNull()) {
        const OBRange own = rangeOf(annotation);
        // An existing annotation grows to take in the selection and does not shrink to it. With a
        // highlight {10, 5}, selecting {12, 8} gives {10, 10}; selecting {11, 2} gives {10, 5}
        // again and nothing is modified.
        range = unionRange(range, own);
        if (range != own) {
            const OBRange extended = range;
            Ref<OBBlock> block = OBBlock::make(std::function<void(OBObject*)>([extended](OBObject* mutableAnnotation) {
                ask(mutableAnnotation, "setAnnotationStorageRange:", {obBox(extended)});
            }));
            const OBValue modified = ask(annotations, "modifyAnnotation:undoContext:undoActionName:withBlock:",
                                         {annotation, OBValue(), OBValue(), OBValue(block)});
            // The controller may answer with a different object for the changed annotation, and
            // the note editor must open on that one. A null answer keeps the object already held.
            if (!modified.isNull()) annotation = modified;
        }
    } else {
        // A new annotation leaves out whitespace at the ends of the selection. The branch above
        // does not trim, as its range must go on covering the existing highlight.
        range = HXRangeByTrimmingWhitespace(storage(), range);
        // Looked up after trimming, since losing leading whitespace can move the start onto
        // another page.
        RVWPRep* rep = repForStorage_range(storage(), range);
        annotation = ask(annotations, "addAnnotationForStorage:range:contentNode:style:undoContext:",
                         {OBValue(static_cast<OBObject*>(storage())), obBox(range), ask(rep, "storageContentNode"),
                          OBValue(ask(annotations, "currentAnnotationStyle").intValue()), OBValue()});
    }
    // The page is found again from the final range, which may start earlier than the selection
    // when an annotation was extended.
    HXWPHighlightController* highlights = highlightControllerOfRep(repForStorage_range(storage(), range));
    // Ending the editing could release the highlight controller, which is still needed afterwards
    // to open the note editor, so a reference is held until this method returns.
    Ref<OBObject> keep(highlights);
    // The cache has to know the new or changed annotation before the note editor is asked to open
    // on it.
    if (highlights) highlights->updateCachedAnnotations();
    endEditing();
    if (highlights) highlights->showNoteEditorForAnnotation(annotation.object().get());
}

void HXWPEditingController::p_removeNote() {
    Ref<OBObject> annotation = annotationUnderSelection();
    if (!annotation) return;
    // A null text takes the note away through a modification, so the annotation and its highlight
    // remain. The delegate is told afterwards, when the note is already gone.
    ask(annotationController(), "modifyAnnotation:withNoteText:undoContext:", {OBValue(annotation), OBValue(), OBValue()});
    ask(editingDelegate(), "didRemoveNoteForAnnotation:", {OBValue(annotation)});
}

bool HXWPEditingController::p_canEditNote() {
    Ref<OBObject> annotation = annotationUnderSelection();
    // The counterpart of p_canAddNote(): for an annotation under the selection that may be
    // modified, exactly one of the two is true, depending on whether it has a note.
    return canModifyAnnotations() && annotation && hasNote(OBValue(annotation));
}

int32_t HXWPEditingController::p_currentNoteStyle() {
    // Unlike in currentAnnotationStyle(), the annotation's style is used even when the selection
    // covers just part of it, because the note belongs to the whole annotation.
    if (Ref<OBObject> annotation = annotationUnderSelection()) return styleOf(OBValue(annotation));
    OBObject* annotations = annotationController();
    return annotations ? ask(annotations, "currentAnnotationStyle").intValue() : kDefaultStyle;
}

// --- The content node's cache --------------------------------------------------------------------------

OBValue HXWPEditingController::askCache(const char* selector, RVWPSelection* s, const OBArray& extra) {
    // The questions below make sense for a range alone. A caret is reported and gets a null
    // answer, without the cache being looked up.
    if (!s || !s->range().length) {
        RVU_ASSERT_FAILURE("-[HXWPEditingController askCache]", "Selection is not a range");
        return {};
    }
    RVWPRep* rep = repForStorage_range(storage(), s->range());
    // Annotations are cached by content node, so the page where the selection starts decides which
    // cache answers.
    const OBValue cache = ask(annotationController(), "cachedAnnotationsForContentNode:", {ask(rep, "storageContentNode")});
    // The arguments must follow the order in the selector: storage first, then any extras, and the
    // range last. For "storage:hasAnnotationThatMatchesStyle:inRange:" that makes storage, style,
    // range.
    OBArray args{OBValue(static_cast<OBObject*>(storage()))};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(obBox(s->range()));
    return ask(cache.object().get(), selector, args);
}

bool HXWPEditingController::p_selectionHasNote(RVWPSelection* s) {
    return askCache("storage:hasAnnotationWithNoteInRange:", s).boolValue();
}
bool HXWPEditingController::p_selectionHasHighlight(RVWPSelection* s) { return askCache("storage:hasAnnotationInRange:", s).boolValue(); }
bool HXWPEditingController::p_selectionIsStrictSubrangeOfHighlight(RVWPSelection* s) {
    return askCache("storage:hasAnnotationStrictlyContainingRange:", s).boolValue();
}
bool HXWPEditingController::p_selectionIsExactRangeOfHighlight(RVWPSelection* s) {
    return askCache("storage:hasAnnotationWithExactRange:", s).boolValue();
}
bool HXWPEditingController::p_selectionContainsSomeUnhighlightedText(RVWPSelection* s) {
    return askCache("storage:containsSomeUnhighlightedTextInRange:", s).boolValue();
}
bool HXWPEditingController::p_selection_highlightMatchesStyle(RVWPSelection* s, int32_t style) {
    return askCache("storage:hasAnnotationThatMatchesStyle:inRange:", s, {OBValue(style)}).boolValue();
}

// --- Gestures ------------------------------------------------------------------------------------------

bool HXWPEditingController::canHandleGesture(RVDGesture* gesture) {
    RVDInteractiveCanvasController* icc = interactiveCanvasController();
    if (!gesture || !icc) return false;
    // Over a margin-note marker the host keeps the gesture for itself.
    if (ask(layerHost(), "shouldPreventGestureFromEditingController:", {OBValue(static_cast<OBObject*>(gesture))}).boolValue())
        return false;
    const std::string& kind = gesture->gestureKind();
    // An immediate press is taken just for dragging a selection knob, so the base class's yes is
    // not enough: the point must hit a knob on a page of this storage while a range is selected.
    if (kind == RVWPImmediatePress) {
        if (!RVWPEditingController::canHandleGesture(gesture)) return false;
        RVDRep* hit = nullptr;
        icc->hitKnobAtPoint_returningRep(gesture->unscaledLocationForICC(icc), &hit);
        // With no knob under the point hit stays null, the cast gives null, and the press is
        // refused below.
        auto* text = dynamic_cast<RVWPRep*>(hit);
        return text && text->storage() == storage() && selectionIsRange();
    }
    // While a tap-and-touch is just beginning its selection drag, a long press is refused, so the
    // two do not both work on the selection.
    if (kind == RVWPTapAndTouch || (kind == RVWPLongPress && !mStartingInitialSelectionDrag))
        return RVWPEditingController::canHandleGesture(gesture);
    // Any other kind of gesture is left for other handlers, even one the base class would have
    // accepted.
    return false;
}

bool HXWPEditingController::handleGesture(RVDGesture* gesture) {
    const bool handled = RVWPEditingController::handleGesture(gesture);
    // Worked out anew for each gesture, after the base class has handled it. It is true just when
    // this one was a tap-and-touch in its began state; the next state or any other gesture clears
    // it and long presses are accepted again.
    mStartingInitialSelectionDrag = gesture && gesture->gestureKind() == RVWPTapAndTouch && gesture->gestureState() == RVDGestureStateBegan;
    return handled;
}

// --- Registration ----------------------------------------------------------------------------------

void HXWPEditingController::obRegister(OBRegistry& r) {
    using C = HXWPEditingController;
    // The protocol is declared once, even if registration runs again or another class has already
    // declared it. Its methods are optional, which is why the delegate is questioned through ask()
    // and answers() and not called directly.
    if (!obProtocolNamed("HXWPEditingControllerDelegate"))
        r.protocol("HXWPEditingControllerDelegate")
            .optional<bool()>("allowSelectAll")
            .optional<bool()>("allowGlossary")
            .optional<std::string()>("titleOfCurrentNavigationUnit")
            .optional<Ref<OBObject>(OBObject*)>("activityItemProviderWithCachedAnnotation:")
            .optional<void(const std::string&)>("presentSearchResultsForString:")
            .optional<void(OBObject*)>("didRemoveNoteForAnnotation:");
    // Made by class name (the hosts' "wpEditorClassOverride"), then given its storage.
    r.def<C, RVWPEditingController>("HXWPEditingController")
        .factory([] { return Ref<OBObject>(adopt(new HXWPEditingController())); })
        .ivar("mStartingInitialSelectionDrag", &C::mStartingInitialSelectionDrag)
        .ivar("mCreatedFromAnnotationHUD", &C::mCreatedFromAnnotationHUD)
        .exposed("startingInitialSelectionDrag", &C::startingInitialSelectionDrag)
        .exposed("setStartingInitialSelectionDrag:", &C::setStartingInitialSelectionDrag)
        .exposed("createdFromAnnotationHUD", &C::createdFromAnnotationHUD)
        .exposed("didBecomeTextInputEditor", &C::didBecomeTextInputEditor)
        .exposed("wantsKeyboard", &C::wantsKeyboard)
        .exposed("isParagraphModeWithSelection:onStorage:", &C::isParagraphModeWithSelection_onStorage)
        .exposed("tappedOnKnob:", &C::tappedOnKnob)
        .exposed("knobTrackingTapCount", &C::knobTrackingTapCount)
        .exposed("editingReps", &C::hxEditingReps)
        .exposed("repForStorage:range:", &C::repForStorage_range)
        .exposed("willShowMenuForSelection:", &C::willShowMenuForSelection)
        .exposed("dismissActivePopovers", &C::dismissActivePopovers)
        .exposed("menuCopy:", &C::menuCopy)
        .exposed("p_showGlossary:", &C::p_showGlossary)
        .exposed("showDictionary:", &C::showDictionary)
        .exposed("highlight:", &C::highlight)
        .exposed("addNote:", &C::addNote)
        .exposed("searchSelection:", &C::searchSelection)
        .exposed("shareSelection:", &C::shareSelection)
        .exposed("highlightWithStyle:", &C::highlightWithStyle)
        .exposed("currentAnnotationStyle", &C::currentAnnotationStyle)
        .exposed("p_removeNote", &C::p_removeNote)
        .exposed("p_canEditNote", &C::p_canEditNote)
        .exposed("p_currentNoteStyle", &C::p_currentNoteStyle)
        .dispatched("textSelectionGranularityForTapCount:", &C::impl_granularity)
        .dispatched("extraMenuItems", &C::impl_extraMenuItems)
        .dispatched("canPerformEditorAction:withSender:", &C::impl_canPerform)
        .dispatched("shouldShowEditMenu", &C::impl_shouldShowEditMenu)
        .dispatched("canEditTextString", &C::impl_canEditTextString)
        .dispatched("copy:", &C::impl_copy)
        .dispatched("teardown", &C::impl_teardown)
        .dispatched("dismissPopoversForCanvasScroll", &C::impl_dismissPopoversForCanvasScroll);
}
