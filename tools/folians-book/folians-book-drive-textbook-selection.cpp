/*
 * Plays a finger's drag, a held press and a menu tap through the window's touch driver, and reads
 * the resulting selection and menu titles back for the step's line. The steps never set a
 * selection themselves: it comes from the gesture recognizers, which is why holds and waits
 * matter. A menu step needs the edit menu already showing, as a successful press on a word leaves
 * it.
 */
#include "tools/folians-book/folians-book-drive-textbook-selection.h"

#include "app/textbook/documentview/HXDocumentViewController.h"

#include "platform/core/OBRange.h"
#include "platform/frameworks/rvreading/app/RVWPEditingController.h"
#include "platform/frameworks/rvreading/canvas/RVDGesture.h"
#include "platform/frameworks/rvreading/canvas/RVDGestureDispatcher.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/storage/RVWPSelection.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXGestureRecognizer.h"
#include "platform/ui/UXMenuController.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXWindow.h"

namespace {

// Past the highlight gesture's quarter-second wait, so the drag highlights instead of scrolling.
constexpr double kDragHold = 0.35;
// Twelve moves 0.02 seconds apart make 0.24 seconds of movement, about 0.59 for the whole drag
// with the hold before it.
constexpr int kDragSteps = 12;
constexpr double kDragStepGap = 0.02;
// A press that no long press took within this is on nothing to select.
constexpr double kSelectHoldBound = 4;
// Bounds how late a recognised press is noticed; at this interval the press is given up after
// about 80 polls.
constexpr double kSelectPoll = 0.05;

bool fail(std::string* problem, std::string text) {
    *problem = std::move(text);
    return false;
}

// Null when there are no pages, no canvas controller, or when the current editor is not a text
// editing one, so callers need a single test.
RVWPEditingController* editorOf(HXDocumentViewController* pages) {
    RVDInteractiveCanvasController* icc = pages ? pages->interactiveCanvasController() : nullptr;
    return icc ? dynamic_cast<RVWPEditingController*>(icc->textInputEditor()) : nullptr;
}

std::string offered() {
    std::string out;
    for (const std::string& title : UXMenuController::sharedMenuController()->visibleItemTitles())
        out += (out.empty() ? "" : ", ") + title;
    return out.empty() ? "nothing" : out;
}

}  // namespace

// The moves lie evenly on the straight line between the points, and the last has t = 12/12, so it
// ends on the target. From x 100 to x 220 the finger goes to 110, 120 and so on up to 220. Success
// means the touches were delivered; whether a highlight came of them shows in the page's
// annotations.
bool foliansBookTextbookDrag(HXDocumentViewController* pages, UXWindow* window, GFPoint from, GFPoint to, std::string* problem) {
    if (!pages || !pages->interactiveCanvasController()) return fail(problem, "drag needs the pages in front");
    Ref<UXTouchDriver> touch = UXTouchDriver::driverForWindow(window);
    const size_t finger = touch->touchDown(from);
    touch->wait(kDragHold);
    for (int i = 1; i <= kDragSteps; ++i) {
        const GFFloat t = GFFloat(i) / kDragSteps;
        touch->touchMove(finger, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
        touch->wait(kDragStepGap);
    }
    touch->touchUp(finger);
    return true;
}

bool foliansBookTextbookSelect(HXDocumentViewController* pages, UXWindow* window, GFPoint at, std::string* problem) {
    RVDInteractiveCanvasController* icc = pages ? pages->interactiveCanvasController() : nullptr;
    UXGestureRecognizer* longPress = icc && icc->gestureDispatcher() ? icc->gestureDispatcher()->gestureRecognizerWithKind(RVWPLongPress) : nullptr;
    if (!longPress) return fail(problem, "select needs the pages in front");
    // Held still until the long press takes over from the highlight gestures, which wait a while for a drag.
    Ref<UXTouchDriver> touch = UXTouchDriver::driverForWindow(window);
    const size_t finger = touch->touchDown(at);
    double held = 0;
    // Reads the recognizer's state anew on each call, because it changes while the touch driver
    // waits. A long press stays in one of these two states for as long as it is recognised and the
    // finger is down.
    auto pressing = [&] {
        const UXGestureRecognizerState s = longPress->state();
        return s == UXGestureRecognizerStateBegan || s == UXGestureRecognizerStateChanged;
    };
    for (; !pressing() && held < kSelectHoldBound; held += kSelectPoll) touch->wait(kSelectPoll);
    // Has to be read before the finger lifts, since lifting ends the long press and it would no
    // longer count as pressing. The finger is then lifted on failure too, so no touch is left down
    // for the next step.
    const bool pressed = pressing();
    touch->touchUp(finger);
    if (!pressed) return fail(problem, "a press held at the point selected nothing");
    return true;
}

bool foliansBookTextbookMenu(UXWindow* window, const std::string& title, std::string* problem) {
    UXMenuController* menu = UXMenuController::sharedMenuController();
    if (!menu->isMenuVisible()) return fail(problem, "no edit menu is shown for \"" + title + "\"");
    UXButton* button = menu->buttonForTitle(title);
    if (!button) return fail(problem, "the edit menu has no \"" + title + "\"; it offers " + offered());
    // The button's bounds are in its own coordinates and the driver taps in the window's, so they
    // are converted first.
    const GFRect r = button->convertRect_toView(button->bounds(), window);
    UXTouchDriver::driverForWindow(window)->tap({r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2});
    return true;
}

// No editor or no selection gives a null value, while a bare insertion point at 12 would give [12,
// 0].
OBValue foliansBookTextbookSelection(HXDocumentViewController* pages) {
    RVWPEditingController* editor = editorOf(pages);
    RVWPSelection* selection = editor ? editor->selection() : nullptr;
    if (!selection) return {};
    const OBRange range = selection->range();
    return OBValue(OBArray{OBValue(int64_t(range.location)), OBValue(int64_t(range.length))});
}

OBValue foliansBookTextbookMenuTitles() {
    OBArray titles;
    UXMenuController* menu = UXMenuController::sharedMenuController();
    if (menu->isMenuVisible())
        for (const std::string& title : menu->visibleItemTitles()) titles.push_back(OBValue(title));
    return OBValue(titles);
}
