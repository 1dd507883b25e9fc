/*
 * Follows edits of real text storages through the notifier to a recording listener. The first test
 * stays on the main thread and covers registration, the change's contents, and observers that
 * leave or die. The second edits from a worker thread, where delivery waits for the main queue, so
 * the test must pump that queue before anything is heard. The listener is registered with the
 * runtime because the notifier calls it by selector and skips objects that do not answer.
 */
#include "RVDChangeNotifier.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/dispatch/OBThread.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVWPStorageChange.h"
#include "platform/frameworks/rvreading/textlayout/RVWPLayoutTesting.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Hears the notifier's calls, noting the changes and whether they came on the main thread.
class TRVDChangeListener : public OBObject {
public:
    static Ref<TRVDChangeListener> make() { return adopt(new TRVDChangeListener()); }
    void processChanges_forChangeSource(OBObject* changes, OBObject* source) {
        auto* change = dynamic_cast<RVWPStorageChange*>(changes);
        // Anything other than a storage change is noted with an empty range and kind -1, so a
        // wrong type shows up in the checks.
        heard.push_back({change ? change->range() : OBRange{0, 0}, change ? change->kind() : -1, source});
        // Once false it stays false, so a single call off the main thread is enough to fail the
        // check.
        onMain = onMain && OBThread::isMainThread();
        // Runs after the call is noted, so a test can act in the middle of a delivery and still
        // count it.
        if (onHear) onHear();
    }
    struct Heard {
        OBRange range;
        int32_t kind;
        OBObject* source;
    };
    std::vector<Heard> heard;
    bool onMain = true;
    std::function<void()> onHear;
    static void obRegister(OBRegistry& r) {
        r.def<TRVDChangeListener, OBObject>("TRVDChangeListener")
            .exposed("processChanges:forChangeSource:", &TRVDChangeListener::processChanges_forChangeSource);
    }

private:
    TRVDChangeListener() = default;
};

class RVDChangeNotifierTest : public RVWPLayoutTest {
protected:
    void SetUp() override {
        RVWPLayoutTest::SetUp();
        // A static local runs its initialiser once per process, so the class is registered once
        // however many tests use the fixture.
        static const bool registered = [] {
            TRVDChangeListener::obRegister(OBRegistry::shared());
            return true;
        }();
        (void)registered;
    }
};

}  // namespace

TEST_F(RVDChangeNotifierTest, AStorageEditReachesItsObserversOnce) {
    Ref<RVDCanvas> canvas = RVDCanvas::make();
    RVDChangeNotifier* notifier = RVDChangeNotifier::notifierForCanvas(canvas.get());
    ASSERT_TRUE(notifier);
    EXPECT_EQ(RVDChangeNotifier::notifierForCanvas(canvas.get()), notifier) << "one per canvas";
    EXPECT_EQ(obSend<RVDChangeNotifier*>(canvas.get(), obSel("changeNotifier")), notifier);

    Ref<RVWPStorage> text = storage("hello world"), other = storage("elsewhere");
    Ref<TRVDChangeListener> listener = TRVDChangeListener::make(), bystander = TRVDChangeListener::make();
    notifier->addObserver_forChangeSource(listener.get(), text.get());
    notifier->addObserver_forChangeSource(listener.get(), text.get());  // registered once
    // The bystander watches a different storage, to show that edits are sorted by source.
    notifier->addObserver_forChangeSource(bystander.get(), other.get());
    EXPECT_EQ(notifier->observerCountForChangeSource(text.get()), 1u);

    // Five characters become seven. The range heard is that of the new text, so its length is 7
    // and not 5.
    text->replaceCharactersInRange_withString({0, 5}, "goodbye");
    ASSERT_EQ(listener->heard.size(), 1u);
    EXPECT_EQ(listener->heard[0].source, text.get());
    EXPECT_EQ(listener->heard[0].kind, RVWPStorageBroadcastKindText);
    EXPECT_EQ(listener->heard[0].range.location, 0u);
    EXPECT_EQ(listener->heard[0].range.length, 7u);
    EXPECT_TRUE(bystander->heard.empty()) << "another storage's observer";

    // An observer may leave while it hears; one removed hears nothing more.
    listener->onHear = [&] { notifier->removeObserver_forChangeSource(listener.get(), text.get()); };
    // The listener removes itself while hearing this, the second change. It was the last observer,
    // so the entry disappears in mid-delivery, and the next edit must leave the count at 2.
    text->appendString("!");
    EXPECT_EQ(listener->heard.size(), 2u);
    text->appendString("?");
    EXPECT_EQ(listener->heard.size(), 2u);
    EXPECT_EQ(notifier->observerCountForChangeSource(text.get()), 0u);

    // An observer that went away is dropped, not called.
    notifier->addObserver_forChangeSource(TRVDChangeListener::make().get(), other.get());
    // The temporary listener just added died at the end of its statement, so this edit finds one
    // living and one dead observer and reaches only the bystander.
    other->appendString(" too");
    EXPECT_EQ(bystander->heard.size(), 1u);
    EXPECT_EQ(notifier->observerCountForChangeSource(other.get()), 1u);
}

TEST_F(RVDChangeNotifierTest, AChangeOnAWorkerIsHeardOnTheMainThread) {
    Ref<RVDChangeNotifier> notifier = RVDChangeNotifier::make();
    Ref<RVWPStorage> text = storage("hello");
    Ref<TRVDChangeListener> listener = TRVDChangeListener::make();
    notifier->addObserver_forChangeSource(listener.get(), text.get());
    std::thread worker([&] { text->appendString(" world"); });
    worker.join();
    // Joining the worker shows that the edit is finished, while the main queue has not been pumped
    // yet: the change is posted but not delivered.
    EXPECT_TRUE(listener->heard.empty()) << "not on the worker";
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !listener->heard.empty(); }));
    EXPECT_TRUE(listener->onMain);
    // The appended text begins after the five characters of "hello", so the range survives the
    // trip between threads.
    EXPECT_EQ(listener->heard[0].range.location, 5u);

    // A notifier gone before the main queue runs tells no one.
    Ref<TRVDChangeListener> late = TRVDChangeListener::make();
    {
        // The inner scope ends the only reference to this notifier after the edit is posted and
        // before the queue is drained.
        Ref<RVDChangeNotifier> brief = RVDChangeNotifier::make();
        brief->addObserver_forChangeSource(late.get(), text.get());
        std::thread again([&] { text->appendString("!"); });
        again.join();
    }
    // The queued block now runs and finds its notifier gone. The outer notifier still watches the
    // same storage, so only the late listener is checked.
    OBTestPump::drain();
    EXPECT_TRUE(late->heard.empty());
}
