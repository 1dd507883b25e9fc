#include "app/devtools/PPTOpenBookTest.h"

#include "app/devtools/PPTTesting.h"

using PPTOpenBookTestTest = ppttest::PPTLibraryFixture;

// No book of that title: the open and close tests fail at once, the open test's interval already begun.
TEST_F(PPTOpenBookTestTest, ABookMissingFromTheLibraryFailsAtOnce) {
    addBook("1", "EPUBTEST 0100 - Reflowable Content Tests");
    struct Case {
        const char* test;
        bool main;
        std::vector<std::string> reports;
    };
    for (const Case& c : {Case{"PPTOpenBookTest", true, {"started run"}}, Case{"PPTOpenBookTest", false, {}},
                          Case{"PPTCloseBookTest", true, {"started run"}}}) {
        SCOPED_TRACE(std::string(c.test) + (c.main ? " main" : ""));
        finished = 0;
        Ref<PPTBasicTest> test = make(c.test, ppttest::definition("EPUBTEST 0130 - RTL Progression and Vertical Writing Tests"), c.main);
        ASSERT_TRUE(test);
        const size_t before = reports().size();
        start(test.get());
        EXPECT_EQ(test->testTimeout(), 20);
        EXPECT_EQ(finished.load(), 1);
        EXPECT_TRUE(test->didTestFail());
        EXPECT_FALSE(test->running());
        EXPECT_EQ(since(before), c.reports);
        if (c.main) app->failedTest_withFailure("run", "failed");  // as the runner reports it
    }
}
