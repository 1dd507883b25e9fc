#pragma once
// A page turn of a textbook's canvas: measured from the canvas's start notice
// to its end notice. The textbook's test driver, found by name, turns.

#include "app/devtools/PPTTurnPageTest.h"

class OBRegistry;

class PPT_HXInteractiveCanvasControllerPageTurnTest : public PPTTurnPageTest {
public:
    void subscribe() override;

    static void obRegister(OBRegistry&);

protected:
    // On the tests queue: the driver moves to the main queue itself (negative: left).
    void turnCanvasPage(int64_t direction);
};
