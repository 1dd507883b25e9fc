#pragma once
// Turns the flowing book one page forward.

#include "app/devtools/PPTEpubPageTurnTest.h"

class OBRegistry;

class PPTEpubForwardPageTurnTest : public PPTEpubPageTurnTest {
public:
    void turnPage() override { turnBookViewPages(1); }

    static void obRegister(OBRegistry&);
};
