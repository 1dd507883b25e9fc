/*
 * Checks the polling wait against a fixture library and a clock that the tests move themselves.
 * Each test makes the wait by its registered name, starts it and reads the fixture's finished
 * count, which rises when the test reports its end. Books are added before the start, between two
 * looks or after termination, to show which look ends the wait. Calls that change a started test
 * go through onQueue.
 */
#include "app/devtools/PPTWaitForMigrationTest.h"

#include "app/devtools/PPTTesting.h"
#include "platform/core/OBUserDefaults.h"

using PPTWaitForMigrationTestTest = ppttest::PPTLibraryFixture;

TEST_F(PPTWaitForMigrationTestTest, ABookAlreadyThereEndsTheWaitAtTheFirstCheckWithNoDelay) {
    addBook("1", "EPUBTEST 0100 - Reflowable Content Tests");
    Ref<PPTBasicTest> wait = make("PPTWaitForMigrationTest", ppttest::definition("EPUBTEST 0100 - Reflowable Content Tests"), false);
    ASSERT_TRUE(wait);
    const double before = OBClock::shared().now();
    start(wait.get());
    EXPECT_EQ(finished.load(), 1);
    EXPECT_FALSE(wait->didTestFail());
    EXPECT_EQ(wait->testTimeout(), 120);
    EXPECT_EQ(OBClock::shared().now(), before) << "no time passed";
    EXPECT_TRUE(reports().empty()) << "never measured";
}

// Every 3 s it looks again; the book that arrives meanwhile ends the wait at the next look.
TEST_F(PPTWaitForMigrationTestTest, AMissingBookIsLookedForEveryThreeSeconds) {
    Ref<PPTBasicTest> wait = make("PPTWaitForMigrationTest", ppttest::definition("example"), false);
    ASSERT_TRUE(wait);
    start(wait.get());
    EXPECT_EQ(finished.load(), 0);
    EXPECT_TRUE(wait->running());
    // The next look is due at 3 s: at 2.9 s the added book is still unseen, and 0.2 s more, 3.1 s
    // in all, passes the look that finds it.
    OBTestPump::runFor(2.9);
    addBook("pdf", "example");
    EXPECT_EQ(finished.load(), 0) << "not before the next look";
    OBTestPump::runFor(0.2);
    EXPECT_EQ(finished.load(), 1);
    EXPECT_FALSE(wait->didTestFail());
}

// Terminated (its 120 s time-out came), it looks no more and a late result changes nothing.
TEST_F(PPTWaitForMigrationTestTest, ATerminatedWaitStopsLooking) {
    Ref<PPTBasicTest> wait = make("PPTWaitForMigrationTest", ppttest::definition("example"), false);
    ASSERT_TRUE(wait);
    start(wait.get());
    OBTestPump::runFor(6);
    onQueue([&] { wait->terminate(); });
    addBook("pdf", "example");
    // Nine seconds hold three retry intervals, so a wait that still looked would find the book and
    // raise the finished count.
    OBTestPump::runFor(9);
    EXPECT_EQ(finished.load(), 0);
    onQueue([&] { wait->finishPPTTestWithResult(0); });
    EXPECT_TRUE(wait->didTestFail()) << "the result stays the failure it started as";
    EXPECT_EQ(finished.load(), 0);
}

// The user default sets the time-out in whole seconds within bounds; anything else leaves the 120 s.
TEST_F(PPTWaitForMigrationTestTest, TheTimeOutComesFromTheUserDefaultWithinBounds) {
    OBUserDefaults* defaults = OBUserDefaults::standardUserDefaults();
    // Both bounds are tried from outside (0 and 3601) and the upper one from inside (3600); the
    // null value stands for a key that is not set.
    const std::pair<OBValue, int32_t> cases[] = {{OBValue(int64_t(7)), 7},     {OBValue(int64_t(3600)), 3600},
                                                 {OBValue(int64_t(0)), 120},   {OBValue(int64_t(-5)), 120},
                                                 {OBValue(int64_t(3601)), 120}, {OBValue(), 120}};
    for (const auto& [stored, timeout] : cases) {
        if (stored.isNull()) defaults->removeObjectForKey(PPTWaitForMigrationTest::kTimeoutKey);
        else defaults->setObject(stored, PPTWaitForMigrationTest::kTimeoutKey);
        Ref<PPTBasicTest> wait = make("PPTWaitForMigrationTest", ppttest::definition("example"), false);
        ASSERT_TRUE(wait);
        start(wait.get());
        EXPECT_EQ(wait->testTimeout(), timeout) << stored.longLongValue();
        // No book is added here, so a wait left running would go on looking during the next
        // rounds.
        onQueue([&] { wait->terminate(); });
    }
    // The defaults outlive the test, so the key is removed whatever case comes last in the table.
    defaults->removeObjectForKey(PPTWaitForMigrationTest::kTimeoutKey);
}
