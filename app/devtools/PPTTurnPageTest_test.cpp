#include "app/devtools/PPTTurnPageTest.h"

#include "app/devtools/PPTTesting.h"

namespace {

using PPTTurnPageTestTest = ppttest::PPTFixture;

struct Family {
    const char* forward;
    const char* start;
    const char* end;
};

const Family kFamilies[] = {
    {"PPTEpubForwardPageTurnTest", "kDXTestDriverCurlAnimationStart", "kDXTestDriverCurlAnimationEnd"},
    {"PPTPageScrollerForwardPageTurnTest", "kDXTestDriverPageScrollerPageTurnStart", "kDXTestDriverPageScrollerPageTurnEnd"},
    {"PPTFXLEpubSpreadsForwardPageTurnTest", "kDXTestDriverSlideAnimationStart", "kDXTestDriverSlideAnimationEnd"},
    {"PPTHXInteractiveCanvasControllerForwardPageTurnTest", "kHXPPT_interactiveCanvasPageTurnStart", "kHXPPT_interactiveCanvasPageTurnEnd"},
};

}  // namespace

// A forward page-turn run turns twice: the first turn puts the book in place and reports nothing, only the
// second (the main test) is measured. A notice after a test was terminated changes nothing.
TEST_F(PPTTurnPageTestTest, OnlyTheMainTurnIsMeasuredBetweenItsFamilysNotices) {
    for (const Family& f : kFamilies) {
        SCOPED_TRACE(f.forward);
        finished = 0;
        Ref<PPTBasicTest> first = make(f.forward, ppttest::definition("Book"), false);
        Ref<PPTBasicTest> second = make(f.forward, ppttest::definition("Book"), true);
        ASSERT_TRUE(first && second);
        const size_t before = reports().size();

        start(first.get());
        EXPECT_TRUE(first->running());
        post(f.start);
        post(f.end);
        EXPECT_EQ(finished.load(), 1);
        EXPECT_FALSE(first->didTestFail());
        EXPECT_FALSE(first->running());
        EXPECT_EQ(reports().size(), before) << "a turn that is not the main test reports nothing";
        onQueue([&] { first->terminate(); });

        start(second.get());
        post(f.start);
        ASSERT_EQ(reports().size(), before + 1);
        EXPECT_EQ(reports().back(), "started run");
        post(f.end);
        ASSERT_EQ(reports().size(), before + 2);
        EXPECT_EQ(reports().back(), "finished run");
        EXPECT_EQ(finished.load(), 2);
        onQueue([&] { second->terminate(); });

        // Late notices: both tests terminated.
        post(f.start);
        post(f.end);
        EXPECT_EQ(finished.load(), 2);
        EXPECT_EQ(reports().size(), before + 2);
    }
}

// A turn with no book open never hears its notices: the test stays running for the runner's time-out.
TEST_F(PPTTurnPageTestTest, ATurnWithoutABookWaitsForItsTimeOut) {
    for (const char* leaf : {"PPTEpubBackwardPageTurnTest", "PPTPageScrollerBackwardPageTurnTest", "PPTFXLEpubSpreadsBackwardPageTurnTest",
                             "PPTHXInteractiveCanvasControllerBackwardPageTurnTest"}) {
        Ref<PPTBasicTest> test = make(leaf, ppttest::definition("Book"));
        ASSERT_TRUE(test) << leaf;
        EXPECT_EQ(test->testTimeout(), 5) << leaf;
        start(test.get());
        OBTestPump::runFor(10);
        EXPECT_TRUE(test->running()) << leaf;
        EXPECT_TRUE(test->didTestFail()) << leaf << ": no result yet counts as failed";
        EXPECT_EQ(finished.load(), 0) << leaf;
    }
    EXPECT_TRUE(reports().empty());
}
