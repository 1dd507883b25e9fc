#pragma once
// Turns the textbook's canvas one page left.

#include "app/devtools/PPT_HXInteractiveCanvasControllerPageTurnTest.h"

class OBRegistry;

class PPTHXInteractiveCanvasControllerBackwardPageTurnTest : public PPT_HXInteractiveCanvasControllerPageTurnTest {
public:
    void turnPage() override { turnCanvasPage(-1); }

    static void obRegister(OBRegistry&);
};
