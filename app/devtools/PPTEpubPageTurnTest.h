#pragma once
// A page curl of a flowing book: measured from the curl's start notice to its end notice.

#include "app/devtools/PPTTurnPageTest.h"

class OBRegistry;

class PPTEpubPageTurnTest : public PPTTurnPageTest {
public:
    void subscribe() override;

    static void obRegister(OBRegistry&);
};
