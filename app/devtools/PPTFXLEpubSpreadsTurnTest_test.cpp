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
        // The end of an animation of the turn before: nothing to close, and the turn is still measured.
        {{curlEnd, slideStart, slideEnd}, {"", "started", "finished"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notices.size());
        finished = 0;
        Ref<PPTFXLEpubSpreadsTurnTest> test = make<PPTFXLEpubSpreadsTurnTest>("PPTFXLEpubSpreadsForwardPageTurnTest", ppttest::definition("Book"));
        ASSERT_TRUE(test);
        const size_t before = reports().size();
        start(test.get());
        for (size_t i = 0; i < c.notices.size(); ++i) {
            post(c.notices[i]);
            const std::vector<std::string> heard = since(before);
            if (c.reportsAfterEach[i].empty()) {
                EXPECT_TRUE(heard.empty()) << i;
                continue;
            }
            ASSERT_FALSE(heard.empty()) << i;
            EXPECT_EQ(heard.back(), c.reportsAfterEach[i] + " run") << i;
            EXPECT_EQ(std::count(heard.begin(), heard.end(), "started run"), 1) << i << ": one start per turn";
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
