/*
 * Turns pages, closes the book and jumps to the first chapter by sending selectors by name, so no
 * controller type is needed here. Each action first passes its argument through
 * validateController, and askObject hands null along, so a chain ends quietly at the first missing
 * link. The getters run at once on the caller's thread; only the final action waits for the main
 * queue.
 */
#include "HXTestDriver.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"

OB_REGISTERS(HXTestDriver);

namespace {
// Boxed, so a getter may hand out its object held or not; the target keeps it alive.
OBObject* askObject(OBObject* target, const char* selector) {
    const OBSel sel = obSel(selector);
    return target && obRespondsToSelector(target, sel) ? obSendBoxed(target, sel).object().get() : nullptr;
}

// Sends the selector (no parameters) to the target on the main queue, when it answers it then.
void sendOnMainQueue(OBObject* target, const char* selector) {
    // The reference keeps the target alive until the block runs. The selector is captured as a
    // bare pointer, so it must outlive the call, as the string literals passed here do.
    Ref<OBObject> held(target);
    obDispatchAsync(obDispatchGetMainQueue(), [held, selector] {
        const OBSel sel = obSel(selector);
        if (obRespondsToSelector(held.get(), sel)) obSend<void>(held.get(), sel);
    });
}
}  // namespace

OBObject* HXTestDriver::validateController(OBObject* controller) {
    // While no such class is registered the lookup gives null and every controller is refused.
    const OBClass* book = obClassNamed("HXBookViewController");
    return controller && book && obIsKindOfClass(controller, book) ? controller : nullptr;
}

bool HXTestDriver::turnPageWithBookController_direction(OBObject* controller, int64_t direction) {
    OBObject* book = validateController(controller);
    OBObject* canvas = askObject(askObject(book, "documentViewController"), "interactiveCanvasController");
    if (!canvas) return false;
    // Zero turns right, like 1; -1 and -7 both turn left. The true returned next means the turn
    // was queued: whether the canvas answers the selector is checked only when the block runs.
    sendOnMainQueue(canvas, direction < 0 ? "pageLeft" : "pageRight");
    return true;
}

bool HXTestDriver::closeBookWithBookController(OBObject* controller) {
    if (OBObject* book = validateController(controller)) sendOnMainQueue(book, "closeDocument");
    return false;
}

bool HXTestDriver::goToFirstChapterWithController(OBObject* controller) {
    OBObject* browser = askObject(validateController(controller), "chapterBrowserController");
    if (!browser) return false;
    Ref<OBObject> held(browser);
    obDispatchAsync(obDispatchGetMainQueue(), [held] {
        static const OBSel transition = obSel("transitionPageToDVC:chapterIndex:");
        if (obRespondsToSelector(held.get(), transition))
            obSend<void>(held.get(), transition, uint64_t(0), uint64_t(0));  // the first page of the first chapter
    });
    return false;
}

void HXTestDriver::obRegister(OBRegistry& r) {
    r.def<HXTestDriver, OBObject>("HXTestDriver")
        .classMethod("validateController:", &HXTestDriver::validateController)
        .classMethod("turnPageWithBookController:direction:", &HXTestDriver::turnPageWithBookController_direction)
        .classMethod("closeBookWithBookController:", &HXTestDriver::closeBookWithBookController)
        .classMethod("goToFirstChapterWithController:", &HXTestDriver::goToFirstChapterWithController);
}
