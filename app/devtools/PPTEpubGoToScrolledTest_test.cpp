#include "app/devtools/PPTEpubGoToScrolledTest.h"

#include "app/devtools/PPTTesting.h"
#include "app/reader/epub/FLEpubReaderTesting.h"

using PPTEpubGoToScrolledTestTest = ppttest::PPTFixtureOn<epubreadertest::ReaderFixture>;

// Already in the target layout: the interval starts and succeeds at once, without a switch. Otherwise the
// switch goes to the reader on the main queue and is measured across the reader's fade.
TEST_F(PPTEpubGoToScrolledTestTest, TheSwitchIsMeasuredAcrossTheFadeAndAnEmptyOneWhenAlreadyThere) {
    Ref<DXBookInfo> book = writeBook("Layouts", "");
    ASSERT_TRUE(book);
    show(book.get());
    ASSERT_EQ(reader->layout(), 1u) << "paged";
    struct Case {
        const char* test;
        uint64_t layoutAfter;
    };
    for (const Case& c : {Case{"PPTEpubGoToPagedTest", 1}, Case{"PPTEpubGoToScrolledTest", 2}, Case{"PPTEpubGoToScrolledTest", 2},
                          Case{"PPTEpubGoToPagedTest", 1}}) {
        SCOPED_TRACE(c.test);
        finished = 0;
        Ref<PPTEpubGoToScrolledTest> test = make<PPTEpubGoToScrolledTest>(c.test, ppttest::definition("Layouts"));
        ASSERT_TRUE(test);
        EXPECT_EQ(test->targetLayout(), c.layoutAfter == 1 ? "paged" : "verticalScroll");
        test->setBookController(reader.get());
        const size_t before = reports().size();
        const bool already = reader->layout() == c.layoutAfter;
        start(test.get());
        if (!already) {
            ASSERT_TRUE(OBTestPump::runUntil([&] {
                OBTestPump::runFor(0.1);
                return finished.load() == 1;
            }));
        }
        EXPECT_EQ(finished.load(), 1);
        EXPECT_FALSE(test->didTestFail());
        EXPECT_EQ(reader->layout(), c.layoutAfter);
        EXPECT_EQ(since(before),
                  (std::vector<std::string>{"started run", "finished run"}));
        onQueue([&] { test->terminate(); });
    }
}

// Any other controller: nothing switches and the test waits for its time-out.
TEST_F(PPTEpubGoToScrolledTestTest, AControllerOfAnotherKindSwitchesNothing) {
    Ref<PPTEpubGoToScrolledTest> test = make<PPTEpubGoToScrolledTest>("PPTEpubGoToScrolledTest", ppttest::definition("Layouts"));
    ASSERT_TRUE(test);
    Ref<UXViewController> other = UXViewController::make();
    test->setBookController(other.get());
    start(test.get());
    OBTestPump::runFor(6);
    EXPECT_TRUE(test->running());
    EXPECT_EQ(finished.load(), 0);
    EXPECT_TRUE(reports().empty());
}
