/*
 * Registers the class by name on the scroller turn test; the header adds the step of -1.
 */
#include "app/devtools/PPTPageScrollerBackwardPageTurnTest.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(PPTPageScrollerBackwardPageTurnTest);

void PPTPageScrollerBackwardPageTurnTest::obRegister(OBRegistry& r) { r.def<PPTPageScrollerBackwardPageTurnTest, PPTPageScrollerPageTurnTest>("PPTPageScrollerBackwardPageTurnTest"); }
