/*
 * Ties the curl's start and end notices to the observers inherited from the base; nothing is
 * counted, so one start and one end make the interval.
 */
#include "app/devtools/PPTEpubPageTurnTest.h"

#include "app/reader/shell/navigation/FLPageCurlManager.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS(PPTEpubPageTurnTest);

void PPTEpubPageTurnTest::subscribe() {
    observe(kDXTestDriverCurlAnimationStart, "receiveTestStartNotification:");
    observe(kDXTestDriverCurlAnimationEnd, "receiveTestEndNotification:");
}

void PPTEpubPageTurnTest::obRegister(OBRegistry& r) { r.def<PPTEpubPageTurnTest, PPTTurnPageTest>("PPTEpubPageTurnTest"); }
