#pragma once
// Turns the page scroller one page back.

#include "app/devtools/PPTPageScrollerPageTurnTest.h"

class OBRegistry;

class PPTPageScrollerBackwardPageTurnTest : public PPTPageScrollerPageTurnTest {
public:
    void turnPage() override { turnBookViewPages(-1); }

    static void obRegister(OBRegistry&);
};
