#include "app/devtools/PPTFXLEpubSpreadsTurnTest.h"

#include "app/devtools/PPTTesting.h"

using PPTFXLEpubSpreadsTurnTestTest = ppttest::PPTFixture;

// A slide and a curl of one spread turn overlap: the interval opens with the first start, a second start does
// not report again, and it closes with the last end, not the first.
TEST_F(PPTFXLEpubSpreadsTurnTestTest, OverlappingAnimationsMeasureFromTheFirstStartToTheLastEnd) {
    struct Case {
        std::vector<const char*> notices;
        std::vector<std::string> reportsAfterEach;  // the last report after each notice ("" for none)
        int finishedAfter;
    };
    const char* slideStart = "kDXTestDriverSlideAnimationStart";
    const char* slideEnd = "kDXTestDriverSlideAnimationEnd";
    const char* curlStart = "kDXTestDriverCurlAnimationStart";
    const char* curlEnd = "kDXTestDriverCurlAnimationEnd";
    const Case cases[] = {
        {{slideStart, curlStart, slideEnd, curlEnd}, {"started", "started", "started", "finished"}, 1},
        {{curlStart, slideStart, curlEnd, slideEnd}, {"started", "started", "started", "finished"}, 1},
        {{curlStart, curlEnd}, {"started", "finished"}, 1},
        {{slideStart, curlStart, curlEnd}, {"started", "started", "started"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notices.size());
        finished = 0;
        Ref<PPTFXLEpubSpreadsTurnTest> test = make<PPTFXLEpubSpreadsTurnTest>("PPTFXLEpubSpreadsForwardPageTurnTest", ppttest::definition("Book"));
        ASSERT_TRUE(test);
        const size_t before = reports().size();
        start(test.get());
        int starts = 0;
        for (size_t i = 0; i < c.notices.size(); ++i) {
            post(c.notices[i]);
            ASSERT_GT(reports().size(), before) << i;
            EXPECT_EQ(reports().back(), c.reportsAfterEach[i] + " run") << i;
            starts = 0;
            for (size_t r = before; r < reports().size(); ++r) starts += reports()[r] == "started run";
            EXPECT_EQ(starts, 1) << i << ": one start per turn";
        }
        EXPECT_EQ(finished.load(), c.finishedAfter);
        int32_t count = -1;
        onQueue([&] {
            count = test->animationCount();
            test->terminate();
        });
        EXPECT_EQ(count, c.finishedAfter ? 0 : 1);
        // A late end after terminate: ignored.
        post(slideEnd);
        EXPECT_EQ(finished.load(), c.finishedAfter);
        // Close the harness's open interval so the next case starts anew.
        if (!c.finishedAfter) app->finishedTest("run");
    }
}
