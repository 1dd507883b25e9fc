/*
 * Reads the book's layout on the main thread, then either reports an empty interval at once or
 * listens for the fade and asks for the switch. The fade's notices open and close the interval by
 * way of the tests queue. The observers are registered before the switch is dispatched, so the
 * fade cannot start unheard.
 */
#include "app/devtools/PPTEpubGoToScrolledTest.h"

#include "app/devtools/DXTestDriver.h"
#include "app/reader/shell/book/FLBookViewController.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBRegistry.h"
#include "platform/dispatch/OBDispatchQueue.h"

#include <memory>
#include <optional>

OB_REGISTERS(PPTEpubGoToScrolledTest);

PPTEpubGoToScrolledTest::PPTEpubGoToScrolledTest() : _targetLayout(kDXTestDriverEpubLayoutVerticalScroll) {}

void PPTEpubGoToScrolledTest::startTest() {
    // Comes first because starts and results are ignored while the test is not running.
    setRunning(true);
    // The controller is the main thread's: its layout is read there.
    auto layout = std::make_shared<std::optional<std::string>>();
    Ref<OBObject> controller(bookController());
    // The block shares ownership of `layout`, so it can still write after the wait has given up;
    // `read` is then false and the value is not looked at.
    const bool read = runOnMainQueueAndWait([controller, layout] { *layout = DXTestDriver::getBookControllerLayout(controller.get()); });
    if (read && *layout == _targetLayout) {
        startPPTTestInQueue();
        finishPPTTestInQueueWithResult(0);
        return;
    }
    // One fade serves both directions.
    observe(kDXTestDriverPagedToScrolledAnimationStart, "animationStart:");
    observe(kDXTestDriverPagedToScrolledAnimationEnd, "animationEnd:");
    if (!dynamic_cast<FLBookViewController*>(bookController())) return;  // nothing switches: the time-out ends it
    obDispatchAsync(obDispatchGetMainQueue(), [controller, layout = _targetLayout] { DXTestDriver::setBookController_layout(controller.get(), layout); });
}

void PPTEpubGoToScrolledTest::animationStart(OBNotification*) { startPPTTestInQueue(); }

void PPTEpubGoToScrolledTest::animationEnd(OBNotification*) { finishPPTTestInQueueWithResult(0); }

void PPTEpubGoToScrolledTest::obRegister(OBRegistry& r) {
    using C = PPTEpubGoToScrolledTest;
    // `observe` names these selectors as strings, so both spellings must stay the same.
    r.def<C, BookControllerDependentTest>("PPTEpubGoToScrolledTest")
        .adopts("FLTestDriverEventReceiver")
        .exposed("animationStart:", &C::animationStart)
        .exposed("animationEnd:", &C::animationEnd)
        .property("targetLayout", &C::targetLayout, &C::setTargetLayout);
}
