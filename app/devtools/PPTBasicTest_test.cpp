/*
 * Checks what the runner relies on: the registered class tree with the defaults of a new test, the
 * reporting rules of the base class, and the two tests that only wait. Tests are made by class
 * name through the fixture, and calls that belong on the tests queue go through `onQueue`.
 * `OBTestPump` then lets queued work and delays happen, so it has to run before the expectations
 * read the outcome. Two shared records give the evidence: `finished` counts the tests that ended,
 * and `reports()` lists what the application was told.
 */
#include "app/devtools/PPTBasicTest.h"

#include "app/devtools/PPTTesting.h"

using PPTBasicTestTest = ppttest::PPTFixture;

// The runner makes the tests by name: each class of the tree under its superclass, a "PPTTestDelegate".
TEST_F(PPTBasicTestTest, EveryTestOfTheTreeIsMadeByNameAndAnswersTheRunner) {
    // Each row pairs a class with its direct superclass, so a class moved under another parent
    // needs its row changed. A class left out of the table goes unchecked.
    const std::pair<const char*, const char*> tree[] = {
        {"PPTBasicTest", "OBObject"},
        {"PPTAssetDependentTest", "PPTBasicTest"},
        {"PPTOpenBookTest", "PPTAssetDependentTest"},
        {"PPTCloseBookTest", "PPTAssetDependentTest"},
        {"PPTWaitForMigrationTest", "PPTAssetDependentTest"},
        {"PPTGoToLibraryTest", "PPTBasicTest"},
        {"BookControllerDependentTest", "PPTBasicTest"},
        {"PPTEpubGoToScrolledTest", "BookControllerDependentTest"},
        {"PPTEpubGoToPagedTest", "PPTEpubGoToScrolledTest"},
        {"PPTShowDVCTest", "BookControllerDependentTest"},
        {"PPTTurnPageTest", "BookControllerDependentTest"},
        {"PPTEpubPageTurnTest", "PPTTurnPageTest"},
        {"PPTEpubForwardPageTurnTest", "PPTEpubPageTurnTest"},
        {"PPTEpubBackwardPageTurnTest", "PPTEpubPageTurnTest"},
        {"PPTPageScrollerPageTurnTest", "PPTTurnPageTest"},
        {"PPTPageScrollerForwardPageTurnTest", "PPTPageScrollerPageTurnTest"},
        {"PPTPageScrollerBackwardPageTurnTest", "PPTPageScrollerPageTurnTest"},
        {"PPTFXLEpubSpreadsTurnTest", "PPTTurnPageTest"},
        {"PPTFXLEpubSpreadsForwardPageTurnTest", "PPTFXLEpubSpreadsTurnTest"},
        {"PPTFXLEpubSpreadsBackwardPageTurnTest", "PPTFXLEpubSpreadsTurnTest"},
        {"PPT_HXInteractiveCanvasControllerPageTurnTest", "PPTTurnPageTest"},
        {"PPTHXInteractiveCanvasControllerForwardPageTurnTest", "PPT_HXInteractiveCanvasControllerPageTurnTest"},
        {"PPTHXInteractiveCanvasControllerBackwardPageTurnTest", "PPT_HXInteractiveCanvasControllerPageTurnTest"},
    };
    const OBDictionary definition = ppttest::definition("Book");
    for (const auto& [name, super] : tree) {
        SCOPED_TRACE(name);
        OBClass* cls = obClassNamed(name);
        // An ASSERT leaves the whole test, not just this row, because the lines after it
        // dereference the pointer; the rows below then go unchecked.
        ASSERT_NE(cls, nullptr);
        ASSERT_NE(cls->superclass(), nullptr);
        EXPECT_EQ(cls->superclass()->name(), super);
        Ref<PPTBasicTest> test = make(name, definition, true);
        ASSERT_TRUE(test);
        // Conformance is asked of the runtime's registration, the cast further down of the C++
        // inheritance; one can hold without the other.
        EXPECT_TRUE(obConformsToProtocol(test.get(), "PPTTestDelegate"));
        EXPECT_TRUE(obConformsToProtocol(test.get(), "FLTestDriverEventReceiver"));
        EXPECT_NE(dynamic_cast<PPTTestDelegate*>(test.get()), nullptr);
        EXPECT_EQ(test->name(), "run");
        EXPECT_EQ(test->testOptions(), definition);
        EXPECT_EQ(test->queue(), queue.get());
        EXPECT_TRUE(test->mainTest());
        EXPECT_FALSE(test->running());
        EXPECT_TRUE(test->didTestFail()) << "a test that never reports has failed";
        EXPECT_EQ(test->timeBeforeTest(), 1);
        EXPECT_EQ(test->handlerTimeout(), 2);
        EXPECT_EQ(test->testTimeout(), 5);
        // The same value read by message, which shows that the property is registered and not only
        // present as a C++ getter.
        EXPECT_EQ(obSendBoxed(test.get(), obSel("timeBeforeTest")).longLongValue(), 1);
        EXPECT_FALSE(obRespondsToSelector(test.get(), obSel("setTimeBeforeTest:"))) << "read-only";
    }
}

// Only while running, and only the main test tells the application; a result after the end changes nothing.
TEST_F(PPTBasicTestTest, OnlyARunningMainTestReportsAndOnlyOnce) {
    Ref<PPTBasicTest> test = make("PPTBasicTest", {}, true);
    ASSERT_TRUE(test);
    onQueue([&] {
        test->startPPTTest();  // not running: nothing
        test->finishPPTTestWithResult(0);
    });
    OBTestPump::drain();
    EXPECT_TRUE(reports().empty());
    EXPECT_EQ(finished.load(), 0);
    // Still the initial result 1: the 0 given while the test was not running was dropped.
    EXPECT_TRUE(test->didTestFail());

    // The flag is set by hand because the base's `startTest` is empty and would leave it false.
    onQueue([&] {
        test->setRunning(true);
        test->startPPTTest();
    });
    test->finishPPTTestInQueueWithResult(0);  // from the main thread: queued
    OBTestPump::drain();
    EXPECT_EQ(reports(), (std::vector<std::string>{"started run", "finished run"}));
    EXPECT_EQ(finished.load(), 1);
    EXPECT_FALSE(test->running());
    // A contrary result after the end: the stored 0 must survive it and the finish must not be
    // counted again.
    test->finishPPTTestInQueueWithResult(1);
    OBTestPump::drain();
    EXPECT_FALSE(test->didTestFail()) << "the result moves once";
    EXPECT_EQ(finished.load(), 1);

    // A failure reports no end; an end for a run the harness no longer times is not sent.
    Ref<PPTBasicTest> failing = make("PPTBasicTest", {}, true);
    // The interval is never begun here, so the failure can only show in the count of finished
    // tests.
    onQueue([&] {
        failing->setRunning(true);
        failing->finishPPTTestWithResult(1);
    });
    // A success of the main test, but without `startPPTTest` before it, so no start was reported
    // for the end to match.
    Ref<PPTBasicTest> untimed = make("PPTBasicTest", {}, true);
    onQueue([&] {
        untimed->setRunning(true);
        untimed->finishPPTTestWithResult(0);
    });
    OBTestPump::drain();
    // The two reports are still those of the first test, while the count went from 1 to 3: both
    // later tests ended without a word to the application.
    EXPECT_EQ(reports().size(), 2u);
    EXPECT_EQ(finished.load(), 3);
}

// The tests that only settle the app succeed after their pause and tell the harness nothing, even as main test.
TEST_F(PPTBasicTestTest, TheSettlingTestsSucceedAfterTheirPauseUnmeasured) {
    for (const auto& [name, pause] : {std::pair{"PPTGoToLibraryTest", 1.0}, std::pair{"PPTShowDVCTest", 3.0}}) {
        SCOPED_TRACE(name);
        // The counter belongs to the fixture and would carry the first row's 1 into the second.
        finished = 0;
        Ref<PPTBasicTest> test = make(name, ppttest::definition("Book"), true);
        ASSERT_TRUE(test);
        start(test.get());
        // The two runs bracket the pause: for 1.0 nothing has ended at 0.9 seconds and one test
        // has at 1.1; for 3.0 the marks are 2.9 and 3.1.
        OBTestPump::runFor(pause - 0.1);
        EXPECT_EQ(finished.load(), 0);
        OBTestPump::runFor(0.2);
        EXPECT_EQ(finished.load(), 1);
        EXPECT_FALSE(test->didTestFail());
    }
    EXPECT_TRUE(reports().empty());
}
