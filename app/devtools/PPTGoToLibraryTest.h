#pragma once
// Shows the library (the root tab controller's `showLibrary`) and succeeds a
// second later; never measured.

#include "app/devtools/PPTBasicTest.h"

class OBRegistry;

class PPTGoToLibraryTest : public PPTBasicTest {
public:
    static constexpr double kSettleDelay = 1;

    void startTest() override;

    static void obRegister(OBRegistry&);
};
