#pragma once
// Turns the page scroller one page forward.

#include "app/devtools/PPTPageScrollerPageTurnTest.h"

class OBRegistry;

class PPTPageScrollerForwardPageTurnTest : public PPTPageScrollerPageTurnTest {
public:
    void turnPage() override { turnBookViewPages(1); }

    static void obRegister(OBRegistry&);
};
