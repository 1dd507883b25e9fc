/*
 * Ties the interval to the scroller's own notices by routing the start and the end to separate
 * selectors; the direction of the turn is left to the subclasses.
 */
#include "app/devtools/PPTPageScrollerPageTurnTest.h"

#include "app/reader/shell/navigation/FLPageScrollerViewController.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS(PPTPageScrollerPageTurnTest);

void PPTPageScrollerPageTurnTest::subscribe() {
    observe(kDXTestDriverPageScrollerPageTurnStart, "receiveTestStartNotification:");
    observe(kDXTestDriverPageScrollerPageTurnEnd, "receiveTestEndNotification:");
}

void PPTPageScrollerPageTurnTest::obRegister(OBRegistry& r) { r.def<PPTPageScrollerPageTurnTest, PPTTurnPageTest>("PPTPageScrollerPageTurnTest"); }
