#include "platform/core/OBNotificationCenter.h"

#include "platform/core/OBNotification.h"
#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class TListener : public OBObject {
public:
    void heard(OBNotification* n) { log.push_back(n->name() + ":" + n->userInfo()["k"].stringValue()); }
    std::vector<std::string> log;
    static void registerOnce() {
        static bool once = [] {
            OBRegistry::shared().def<TListener, OBObject>("TListener").exposed("heard:", &TListener::heard);
            return true;
        }();
        (void)once;
    }
};

// Stands in for an operation queue: keeps the blocks until told to run them.
class TQueue : public OBObject {
public:
    void addOperationWithBlock(const std::function<void()>& block) { blocks.push_back(block); }
    void runAll() {
        auto run = std::move(blocks);
        for (auto& b : run) b();
    }
    std::vector<std::function<void()>> blocks;
    static void registerOnce() {
        static bool once = [] {
            OBRegistry::shared().def<TQueue, OBObject>("TQueue").exposed("addOperationWithBlock:", &TQueue::addOperationWithBlock);
            return true;
        }();
        (void)once;
    }
};

class NotificationCenterTest : public ::testing::Test {
protected:
    void SetUp() override {
        TListener::registerOnce();
        TQueue::registerOnce();
    }
    Ref<OBNotificationCenter> center = OBNotificationCenter::make();
};

using Strings = std::vector<std::string>;

}  // namespace

TEST_F(NotificationCenterTest, TwoObserversAndAnObjectFilter) {
    auto sender = make<TListener>();
    auto other = make<TListener>();
    auto anyone = make<TListener>();
    auto onlySender = make<TListener>();
    center->addObserver_selector_name_object(anyone.get(), obSel("heard:"), "VXStoresDidChange", nullptr);
    center->addObserver_selector_name_object(onlySender.get(), obSel("heard:"), "VXStoresDidChange", sender.get());

    struct Post {
        OBObject* object;
        const char* k;
    };
    for (Post p : {Post{sender.get(), "1"}, Post{other.get(), "2"}, Post{nullptr, "3"}})
        center->postNotificationName_object_userInfo("VXStoresDidChange", p.object, {{"k", p.k}});
    center->postNotificationName_object("SomethingElse", sender.get());

    EXPECT_EQ(anyone->log, (Strings{"VXStoresDidChange:1", "VXStoresDidChange:2", "VXStoresDidChange:3"}));
    EXPECT_EQ(onlySender->log, (Strings{"VXStoresDidChange:1"}));
}

TEST_F(NotificationCenterTest, ObserversRemovedDuringDeliveryHearNothingMore) {
    Strings log;
    Ref<OBObject> second;
    auto first = center->addObserverForName_object_queue_usingBlock("N", nullptr, nullptr, [&](OBNotification*) {
        log.push_back("first");
        center->removeObserver(second.get());  // removes the next one mid-delivery
    });
    second = center->addObserverForName_object_queue_usingBlock("N", nullptr, nullptr, [&](OBNotification*) { log.push_back("second"); });
    Ref<OBObject> self;
    self = center->addObserverForName_object_queue_usingBlock("", nullptr, nullptr, [&](OBNotification* n) {
        log.push_back("any:" + n->name());
        center->removeObserver(self.get());  // removes itself
    });
    center->postNotificationName_object("N", nullptr);
    center->postNotificationName_object("N", nullptr);
    EXPECT_EQ(log, (Strings{"first", "any:N", "first"}));
}

TEST_F(NotificationCenterTest, DeadTargetsAreSkippedAndQueuedBlocksWaitForTheirQueue) {
    auto q = make<TQueue>();
    Strings log;
    {
        auto gone = make<TListener>();
        center->addObserver_selector_name_object(gone.get(), obSel("heard:"), "N", nullptr);
    }
    center->addObserverForName_object_queue_usingBlock("N", nullptr, q.get(), [&](OBNotification* n) { log.push_back("queued:" + n->name()); });
    center->postNotificationName_object("N", nullptr);
    EXPECT_TRUE(log.empty()) << "a queued observer hears it when its queue runs";
    q->runAll();
    EXPECT_EQ(log, (Strings{"queued:N"}));
    EXPECT_EQ(OBNotificationCenter::defaultCenter(), OBNotificationCenter::defaultCenter());
}

TEST_F(NotificationCenterTest, SaysWhetherAPostWouldReachAnyone) {
    auto sender = make<TListener>();
    auto other = make<TListener>();
    auto listener = make<TListener>();
    EXPECT_FALSE(center->hasObserversForName_object("N", sender.get()));
    center->addObserver_selector_name_object(listener.get(), obSel("heard:"), "N", sender.get());
    EXPECT_TRUE(center->hasObserversForName_object("N", sender.get()));
    EXPECT_FALSE(center->hasObserversForName_object("N", other.get())) << "it listens to the sender only";
    EXPECT_FALSE(center->hasObserversForName_object("M", sender.get()));
    // An observer of every name counts for any name.
    auto anyName = center->addObserverForName_object_queue_usingBlock("", nullptr, nullptr, [](OBNotification*) {});
    EXPECT_TRUE(center->hasObserversForName_object("M", other.get()));
    center->removeObserver(anyName.get());
    EXPECT_FALSE(center->hasObserversForName_object("M", other.get()));
    center->removeObserver(listener.get());
    EXPECT_FALSE(center->hasObserversForName_object("N", sender.get()));
}
