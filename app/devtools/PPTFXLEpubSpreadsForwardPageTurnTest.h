#pragma once
// Turns the picture book one spread forward.

#include "app/devtools/PPTFXLEpubSpreadsTurnTest.h"

class OBRegistry;

class PPTFXLEpubSpreadsForwardPageTurnTest : public PPTFXLEpubSpreadsTurnTest {
public:
    void turnPage() override { turnBookViewPages(1); }

    static void obRegister(OBRegistry&);
};
