#pragma once
// The first test of every run, never measured: waits for the definition's
// book to be among the library's local books, looking again every 3 seconds
// until its 120-second time-out (or the seconds the user default
// "PPTWaitForMigrationTimeout" gives, 1 to 3600: a developer, or a test of the
// whole app, waits less for a book that will not come).

#include "app/devtools/PPTAssetDependentTest.h"

class OBRegistry;

class PPTWaitForMigrationTest : public PPTAssetDependentTest {
public:
    static constexpr double kRetryInterval = 3;
    static constexpr int32_t kTimeout = 120;
    static constexpr std::string_view kTimeoutKey = "PPTWaitForMigrationTimeout";

    void startTest() override;
    void iterationCheck();

    static void obRegister(OBRegistry&);
};
