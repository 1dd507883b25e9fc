#pragma once
// Turns the picture book one spread back.

#include "app/devtools/PPTFXLEpubSpreadsTurnTest.h"

class OBRegistry;

class PPTFXLEpubSpreadsBackwardPageTurnTest : public PPTFXLEpubSpreadsTurnTest {
public:
    void turnPage() override { turnBookViewPages(-1); }

    static void obRegister(OBRegistry&);
};
