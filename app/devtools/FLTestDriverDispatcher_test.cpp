/*
 * Takes the shared dispatcher through one round of subscriptions, changes and a posted notice, and
 * checks what a recording receiver heard. The receivers enter the registry with their selectors
 * before they subscribe; one of them has no handler at all. Changes are told on the dispatcher's
 * own queue, so the test passes through `sync` before it reads what was recorded.
 */
#include "app/devtools/FLTestDriverDispatcher.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/dispatch/OBDispatchQueue.h"

#include <gtest/gtest.h>

#include <mutex>

namespace {

// A performance test as the dispatcher's receiver: what it read of the dispatcher at each change.
class TReceiver : public OBObject {
public:
    void bookChanged(OBObject* data) {
        auto* d = dynamic_cast<FLTestDriverDispatcher*>(data);
        // The handler runs on the dispatcher's queue while the test reads from its own thread, so
        // both sides take the lock.
        std::lock_guard hold(lock);
        // Notes what the dispatcher holds at the moment of delivery. A change told late or out of
        // turn would therefore alter the sequence, not just its length.
        books.push_back(d && d->bookController() ? "book" : "none");
    }
    void libraryChanged(OBObject* data) {
        auto* d = dynamic_cast<FLTestDriverDispatcher*>(data);
        std::lock_guard hold(lock);
        libraries.push_back(d && d->libraryController() ? "library" : "none");
    }
    std::mutex lock;
    std::vector<std::string> books, libraries;
};

class TBooksOnly : public OBObject {};

void registerReceivers() {
    // The static initialiser registers the classes once in the process, however often a test asks.
    static const bool once = [] {
        OBRegistry::shared()
            .def<TReceiver, OBObject>("TFLTestDriverReceiver")
            .adopts("FLTestDriverEventReceiver")
            .exposed("onBookViewControllerChange:", &TReceiver::bookChanged)
            .exposed("onLibraryViewControllerChange:", &TReceiver::libraryChanged);
        OBRegistry::shared().def<TBooksOnly, OBObject>("TFLTestDriverSilentReceiver");
        return true;
    }();
    (void)once;
}

}  // namespace

TEST(FLTestDriverDispatcher, ChangesReachTheirSubscribersInOrderAndTheTextbooksNoticeCounts) {
    registerReceivers();
    FLTestDriverDispatcher::prewarm();
    FLTestDriverDispatcher* dispatcher = FLTestDriverDispatcher::shared();
    ASSERT_NE(dispatcher, nullptr);
    Ref<TReceiver> receiver = adopt(new TReceiver());
    Ref<TBooksOnly> silent = adopt(new TBooksOnly());  // answers neither: sent nothing
    dispatcher->subscribeForBookController(receiver.get());
    dispatcher->subscribeForBookController(silent.get());
    dispatcher->subscribeForLibraryController(receiver.get());
    Ref<OBObject> controller = adopt(new OBObject());
    dispatcher->notifyBookController(controller.get());
    dispatcher->notifyLibraryController(controller.get());
    dispatcher->notifyBookController(nullptr);
    OBNotificationCenter::defaultCenter()->postNotificationName_object(kHXPPTBookControllerChangeNotification, controller.get());
    bool current = false;
    // Also serves as a barrier: the queue is serial, so the earlier changes have been delivered
    // when this returns.
    dispatcher->sync([&](FLTestDriverDispatcher* data) { current = data->bookController() == controller.get(); });
    EXPECT_TRUE(current) << "the textbook's book view by its notice";
    {
        std::lock_guard hold(receiver->lock);
        // "book" is the first change, "none" the null controller, and the last "book" the posted
        // notice.
        EXPECT_EQ(receiver->books, (std::vector<std::string>{"book", "none", "book"}));
        EXPECT_EQ(receiver->libraries, std::vector<std::string>{"library"});
    }
    dispatcher->unsubscribe(receiver.get());
    dispatcher->notifyBookController(nullptr);
    // A start value that no right answer gives, so a block that did not run shows up.
    size_t subscribed = 99;
    dispatcher->sync([&](FLTestDriverDispatcher* data) { subscribed = data->getReceivers(std::string(kFLTestDriverBookControllerType)).size(); });
    // The silent receiver is still subscribed; only the recording one left.
    EXPECT_EQ(subscribed, 1u);
    std::lock_guard hold(receiver->lock);
    EXPECT_EQ(receiver->books.size(), 3u) << "unsubscribed: told nothing more";
    EXPECT_FALSE(dispatcher->bookPageCurlAnimationIsRunning());
}
