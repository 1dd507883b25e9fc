/*
 * Ties a textbook canvas's page turn to the page-turn test without linking to the textbook: the
 * notices are observed by name and the driver is looked up by class and selector name at run time.
 */
#include "app/devtools/PPT_HXInteractiveCanvasControllerPageTurnTest.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(PPT_HXInteractiveCanvasControllerPageTurnTest);

namespace {
// The textbook canvas's notices; the textbook is above us.
constexpr std::string_view kCanvasPageTurnStart = "kHXPPT_interactiveCanvasPageTurnStart";
constexpr std::string_view kCanvasPageTurnEnd = "kHXPPT_interactiveCanvasPageTurnEnd";
}  // namespace

void PPT_HXInteractiveCanvasControllerPageTurnTest::subscribe() {
    // The selectors are plain text the compiler cannot check, so they must match the names of the
    // receiving methods exactly.
    observe(kCanvasPageTurnStart, "receiveTestStartNotification:");
    observe(kCanvasPageTurnEnd, "receiveTestEndNotification:");
}

void PPT_HXInteractiveCanvasControllerPageTurnTest::turnCanvasPage(int64_t direction) {
    static const OBSel turn = obSel("turnPageWithBookController:direction:");
    OBClass* driver = obClassNamed("HXTestDriver");
    // The message goes to the driver class itself, not to an instance. When the class or the
    // method is absent, nothing is sent and no turn is begun from here.
    if (driver && obRespondsToSelector(driver, turn)) obSendBoxed(driver, turn, {OBValue(Ref<OBObject>(bookController())), OBValue(direction)});
}

void PPT_HXInteractiveCanvasControllerPageTurnTest::obRegister(OBRegistry& r) {
    r.def<PPT_HXInteractiveCanvasControllerPageTurnTest, PPTTurnPageTest>("PPT_HXInteractiveCanvasControllerPageTurnTest");
}
