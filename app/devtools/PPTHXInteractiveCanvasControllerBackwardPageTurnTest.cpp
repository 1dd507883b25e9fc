/*
 * Registers the class by name on top of the shared canvas turn test; its own behaviour is the
 * header's step of -1.
 */
#include "app/devtools/PPTHXInteractiveCanvasControllerBackwardPageTurnTest.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(PPTHXInteractiveCanvasControllerBackwardPageTurnTest);

void PPTHXInteractiveCanvasControllerBackwardPageTurnTest::obRegister(OBRegistry& r) { r.def<PPTHXInteractiveCanvasControllerBackwardPageTurnTest, PPT_HXInteractiveCanvasControllerPageTurnTest>("PPTHXInteractiveCanvasControllerBackwardPageTurnTest"); }
