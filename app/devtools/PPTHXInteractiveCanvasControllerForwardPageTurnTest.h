#pragma once
// Turns the textbook's canvas one page right.

#include "app/devtools/PPT_HXInteractiveCanvasControllerPageTurnTest.h"

class OBRegistry;

class PPTHXInteractiveCanvasControllerForwardPageTurnTest : public PPT_HXInteractiveCanvasControllerPageTurnTest {
public:
    void turnPage() override { turnCanvasPage(1); }

    static void obRegister(OBRegistry&);
};
