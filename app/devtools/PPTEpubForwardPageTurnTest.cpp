/*
 * Registers the forward turn under `PPTEpubPageTurnTest`, so that the runner can make it by name.
 */
#include "app/devtools/PPTEpubForwardPageTurnTest.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(PPTEpubForwardPageTurnTest);

void PPTEpubForwardPageTurnTest::obRegister(OBRegistry& r) { r.def<PPTEpubForwardPageTurnTest, PPTEpubPageTurnTest>("PPTEpubForwardPageTurnTest"); }
