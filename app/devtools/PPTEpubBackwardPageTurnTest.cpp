/*
 * Registers the backward turn under `PPTEpubPageTurnTest`, so that the runner can make it by name.
 */
#include "app/devtools/PPTEpubBackwardPageTurnTest.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(PPTEpubBackwardPageTurnTest);

void PPTEpubBackwardPageTurnTest::obRegister(OBRegistry& r) { r.def<PPTEpubBackwardPageTurnTest, PPTEpubPageTurnTest>("PPTEpubBackwardPageTurnTest"); }
