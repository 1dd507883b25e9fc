/*
 * Registers the class by name on top of the shared canvas turn test; its own behaviour is the
 * header's step of 1.
 */
#include "app/devtools/PPTHXInteractiveCanvasControllerForwardPageTurnTest.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(PPTHXInteractiveCanvasControllerForwardPageTurnTest);

void PPTHXInteractiveCanvasControllerForwardPageTurnTest::obRegister(OBRegistry& r) { r.def<PPTHXInteractiveCanvasControllerForwardPageTurnTest, PPT_HXInteractiveCanvasControllerPageTurnTest>("PPTHXInteractiveCanvasControllerForwardPageTurnTest"); }
