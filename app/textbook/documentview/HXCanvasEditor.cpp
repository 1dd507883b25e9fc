/*
 * Turns keyboard commands into moves of the document navigator. A command method picks a
 * direction, and for moves in the book a granularity, and passes them to navigateByBook or
 * navigateByHistory. Those two find the navigator through the canvas controller, ask it whether
 * the move can be made, and send the move only on a yes. The navigator is not stored here but
 * looked up for each command, so a change of navigator takes effect at the next key press.
 */
#include "HXCanvasEditor.h"

#include "HXInteractiveCanvasController.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/app/RVDCanvasEditorHelper.h"

#include <array>

OB_REGISTERS(HXCanvasEditor);

namespace {

// The keyboard commands it takes, besides the base's drawable moves.
constexpr std::array kCommands = {
    "pageDown:", "moveForward:", "moveRight:", "moveDown:", "scrollPageDown:",
    "pageUp:", "moveBackward:", "moveLeft:", "moveUp:", "scrollPageUp:",
    "scrollToBeginningOfDocument:", "scrollToEndOfDocument:",
    "moveRightAndModifySelection:", "moveLeftAndModifySelection:",
    "moveToRightEndOfLine:", "moveToLeftEndOfLine:",
    "insertText:replacementRange:", "moveWordRight:", "moveWordLeft:",
};

}  // namespace

// The way in for C++ callers; it ends in the same setUp call as the initialiser sent by name.
Ref<HXCanvasEditor> HXCanvasEditor::makeWithInteractiveCanvasController(RVDInteractiveCanvasController* icc) {
    Ref<HXCanvasEditor> editor = adopt(new HXCanvasEditor());
    editor->setUp(icc);
    return editor;
}

// The message carries a plain object, so its type is checked here. Anything that is not a canvas
// controller becomes null before it reaches setUp.
void HXCanvasEditor::initWithInteractiveCanvasController(OBObject* icc) {
    setUp(dynamic_cast<RVDInteractiveCanvasController*>(icc));
}

// The answer rests on the action's name alone. Whether the navigator can move at that moment is
// asked later, when the command runs, so an accepted command may still do nothing.
bool HXCanvasEditor::impl_canPerformEditorAction(OBSel action, OBObject*) {
    for (const char* name : kCommands)
        if (action == obSel(name)) return true;
    return false;
}

OBObject* HXCanvasEditor::documentNavigator() const {
    // With no controller, or one of another class, the cast gives null, and the navigation methods
    // take a null navigator as a reason to do nothing.
    auto* icc = dynamic_cast<HXInteractiveCanvasController*>(interactiveCanvasController());
    return icc ? icc->documentNavigator() : nullptr;
}

// The navigator is the annotations' part of the reader, reached by name.
void HXCanvasEditor::navigateByBook(HXBookDirection direction, HXBookGranularity granularity) {
    // Static, so each selector is looked up on the first call and reused after that.
    static const OBSel can = obSel("canNavigateByBookDirection:bookGranularity:");
    static const OBSel go = obSel("navigateByBookDirection:bookGranularity:");
    OBObject* navigator = documentNavigator();
    // The navigator must answer both messages before either is sent, so one that has only half of
    // the pair is left alone.
    if (!navigator || !obRespondsToSelector(navigator, can) || !obRespondsToSelector(navigator, go)) return;
    // The enum values travel as plain integers: one page forward is sent as 1 and 1, the previous
    // section as 2 and 3.
    if (obSend<bool>(navigator, can, int64_t(direction), int64_t(granularity)))
        obSend<void>(navigator, go, int64_t(direction), int64_t(granularity));
}

// Follows the same steps as navigateByBook, but sends a direction only, as a move in the history
// has no granularity.
void HXCanvasEditor::navigateByHistory(HXBookDirection direction) {
    static const OBSel can = obSel("canNavigateByHistoryDirection:");
    static const OBSel go = obSel("navigateByHistoryDirection:");
    OBObject* navigator = documentNavigator();
    if (!navigator || !obRespondsToSelector(navigator, can) || !obRespondsToSelector(navigator, go)) return;
    if (obSend<bool>(navigator, can, int64_t(direction))) obSend<void>(navigator, go, int64_t(direction));
}

// The arrow, move and scroll commands for a page all end in these two methods, so a change to the
// step here changes it for them too.
void HXCanvasEditor::pageDown(OBObject*) { navigateByBook(HXBookDirectionForward, HXBookGranularityPage); }
void HXCanvasEditor::pageUp(OBObject*) { navigateByBook(HXBookDirectionBackward, HXBookGranularityPage); }
void HXCanvasEditor::moveForward(OBObject* sender) { pageDown(sender); }
void HXCanvasEditor::moveBackward(OBObject* sender) { pageUp(sender); }
void HXCanvasEditor::scrollPageDown(OBObject* sender) { pageDown(sender); }
void HXCanvasEditor::scrollPageUp(OBObject* sender) { pageUp(sender); }

// Right, down, left and up call the key press hook before they turn the page. Its body is empty in
// this class, so the page turn is their whole effect.
void HXCanvasEditor::moveRight(OBObject* sender) {
    p_logKeyPressToMessageTracer(sender);
    pageDown(sender);
}

void HXCanvasEditor::moveDown(OBObject* sender) {
    p_logKeyPressToMessageTracer(sender);
    pageDown(sender);
}

// Left goes back as up does, and right goes forward as down does, because the unit here is the
// page and not a place within it.
void HXCanvasEditor::moveLeft(OBObject* sender) {
    p_logKeyPressToMessageTracer(sender);
    pageUp(sender);
}

void HXCanvasEditor::moveUp(OBObject* sender) {
    p_logKeyPressToMessageTracer(sender);
    pageUp(sender);
}

// The name speaks of the document, but the reach is the section boundary: the navigator is sent 2
// and 2 here, and 1 and 2 for the end.
void HXCanvasEditor::scrollToBeginningOfDocument(OBObject*) {
    navigateByBook(HXBookDirectionBackward, HXBookGranularitySectionBoundary);
}

void HXCanvasEditor::scrollToEndOfDocument(OBObject*) {
    navigateByBook(HXBookDirectionForward, HXBookGranularitySectionBoundary);
}

// No selection is changed. The command stands for a step to the neighbouring section, sent as 1
// and 3.
void HXCanvasEditor::moveRightAndModifySelection(OBObject*) {
    navigateByBook(HXBookDirectionForward, HXBookGranularityNeighbouringSection);
}

void HXCanvasEditor::moveLeftAndModifySelection(OBObject*) {
    navigateByBook(HXBookDirectionBackward, HXBookGranularityNeighbouringSection);
}

// These two go to the history and not to the book: right sends 1, left sends 2.
void HXCanvasEditor::moveToRightEndOfLine(OBObject*) { navigateByHistory(HXBookDirectionForward); }
void HXCanvasEditor::moveToLeftEndOfLine(OBObject*) { navigateByHistory(HXBookDirectionBackward); }

void HXCanvasEditor::insertText_replacementRange(const std::string& text, OBRange) {
    // The whole string is compared, so two spaces or an empty string move nothing. The range is
    // ignored, since no text is inserted.
    if (text == " ") navigateByBook(HXBookDirectionForward, HXBookGranularityPage);
}

void HXCanvasEditor::obRegister(OBRegistry& r) {
    using C = HXCanvasEditor;
    // Callers reach these methods through the selector strings. A C++ method can be renamed freely
    // while its string stays the same, but a misspelt string is not caught at compile time.
    r.def<C, RVDCanvasEditor>("HXCanvasEditor")
        .factory([] { return Ref<OBObject>(adopt(new C())); })
        .exposed("initWithInteractiveCanvasController:", &C::initWithInteractiveCanvasController)
        .exposed("drawables", &C::drawables)
        .exposed("pageDown:", &C::pageDown)
        .exposed("pageUp:", &C::pageUp)
        .exposed("moveForward:", &C::moveForward)
        .exposed("moveBackward:", &C::moveBackward)
        .exposed("moveRight:", &C::moveRight)
        .exposed("moveLeft:", &C::moveLeft)
        .exposed("moveDown:", &C::moveDown)
        .exposed("moveUp:", &C::moveUp)
        .exposed("scrollPageDown:", &C::scrollPageDown)
        .exposed("scrollPageUp:", &C::scrollPageUp)
        .exposed("scrollToBeginningOfDocument:", &C::scrollToBeginningOfDocument)
        .exposed("scrollToEndOfDocument:", &C::scrollToEndOfDocument)
        .exposed("moveRightAndModifySelection:", &C::moveRightAndModifySelection)
        .exposed("moveLeftAndModifySelection:", &C::moveLeftAndModifySelection)
        .exposed("moveToRightEndOfLine:", &C::moveToRightEndOfLine)
        .exposed("moveToLeftEndOfLine:", &C::moveToLeftEndOfLine)
        .exposed("insertText:replacementRange:", &C::insertText_replacementRange)
        .exposed("p_logKeyPressToMessageTracer:", &C::p_logKeyPressToMessageTracer)
        .dispatched("canPerformEditorAction:withSender:", &C::impl_canPerformEditorAction)
        .dispatched("wantsKeyboard", &C::impl_wantsKeyboard);
}
