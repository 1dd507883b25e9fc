#pragma once
// Turns the flowing book one page back.

#include "app/devtools/PPTEpubPageTurnTest.h"

class OBRegistry;

class PPTEpubBackwardPageTurnTest : public PPTEpubPageTurnTest {
public:
    void turnPage() override { turnBookViewPages(-1); }

    static void obRegister(OBRegistry&);
};
