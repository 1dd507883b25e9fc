#pragma once
// The first test of every run, never measured: waits for the definition's
// book to be among the library's local books, looking again every 3 seconds
// until its 120-second time-out.

#include "app/devtools/PPTAssetDependentTest.h"

class OBRegistry;

class PPTWaitForMigrationTest : public PPTAssetDependentTest {
public:
    static constexpr double kRetryInterval = 3;

    void startTest() override;
    void iterationCheck();

    static void obRegister(OBRegistry&);
};
