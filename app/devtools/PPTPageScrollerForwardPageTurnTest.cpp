/*
 * Registers the class by name on the scroller turn test; the header adds the step of 1.
 */
#include "app/devtools/PPTPageScrollerForwardPageTurnTest.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(PPTPageScrollerForwardPageTurnTest);

void PPTPageScrollerForwardPageTurnTest::obRegister(OBRegistry& r) { r.def<PPTPageScrollerForwardPageTurnTest, PPTPageScrollerPageTurnTest>("PPTPageScrollerForwardPageTurnTest"); }
