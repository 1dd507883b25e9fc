#include "app/devtools/BookControllerDependentTest.h"

#include "app/devtools/FLTestDriverDispatcher.h"
#include "app/devtools/PPTTesting.h"

using BookControllerDependentTestTest = ppttest::PPTFixture;

// No book open when the runner asks: the test subscribes, and the first controller the dispatcher hears of is
// its handler, handed over once on the tests queue; a test that already has one answers at once.
TEST_F(BookControllerDependentTestTest, TheHandlerArrivesThroughTheDispatcher) {
    FLTestDriverDispatcher::prewarm();
    FLTestDriverDispatcher* dispatcher = FLTestDriverDispatcher::shared();
    ASSERT_NE(dispatcher, nullptr);
    dispatcher->notifyBookController(nullptr);
    Ref<BookControllerDependentTest> test = make<BookControllerDependentTest>("PPTEpubForwardPageTurnTest", ppttest::definition("Book"));
    ASSERT_TRUE(test);
    std::atomic<int> handlers{0};
    std::atomic<bool> onTestsQueue{true};
    test->setOnReceiveHandler([&] {
        ++handlers;
        if (OBDispatchQueue::current() != queue.get()) onTestsQueue = false;
    });
    bool has = true;
    onQueue([&] { has = test->hasHandler(); });
    EXPECT_FALSE(has);

    Ref<OBObject> controller = adopt(new OBObject());
    dispatcher->notifyBookController(controller.get());
    OBTestPump::drain();
    EXPECT_EQ(handlers.load(), 1);
    EXPECT_TRUE(onTestsQueue.load());
    EXPECT_EQ(test->bookController(), controller.get());

    Ref<OBObject> another = adopt(new OBObject());
    dispatcher->notifyBookController(another.get());
    OBTestPump::drain();
    EXPECT_EQ(handlers.load(), 1) << "unsubscribed once handed over";
    EXPECT_EQ(test->bookController(), controller.get());

    // The next test finds the controller already there.
    Ref<BookControllerDependentTest> next = make<BookControllerDependentTest>("PPTShowDVCTest", ppttest::definition("Book"));
    ASSERT_TRUE(next);
    onQueue([&] { has = next->hasHandler(); });
    EXPECT_TRUE(has);
    EXPECT_EQ(next->bookController(), another.get());
    dispatcher->notifyBookController(nullptr);
    OBTestPump::drain();
}
