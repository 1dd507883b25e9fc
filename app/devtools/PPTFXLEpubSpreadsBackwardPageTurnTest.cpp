/*
 * Registers the turn one spread back under `PPTFXLEpubSpreadsTurnTest`, which does the counting
 * and the measuring.
 */
#include "app/devtools/PPTFXLEpubSpreadsBackwardPageTurnTest.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(PPTFXLEpubSpreadsBackwardPageTurnTest);

void PPTFXLEpubSpreadsBackwardPageTurnTest::obRegister(OBRegistry& r) { r.def<PPTFXLEpubSpreadsBackwardPageTurnTest, PPTFXLEpubSpreadsTurnTest>("PPTFXLEpubSpreadsBackwardPageTurnTest"); }
