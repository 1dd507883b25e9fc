/*
 * Registers the turn one spread forward under `PPTFXLEpubSpreadsTurnTest`, which does the counting
 * and measuring.
 */
#include "app/devtools/PPTFXLEpubSpreadsForwardPageTurnTest.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(PPTFXLEpubSpreadsForwardPageTurnTest);

void PPTFXLEpubSpreadsForwardPageTurnTest::obRegister(OBRegistry& r) { r.def<PPTFXLEpubSpreadsForwardPageTurnTest, PPTFXLEpubSpreadsTurnTest>("PPTFXLEpubSpreadsForwardPageTurnTest"); }
