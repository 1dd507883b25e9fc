// The bag against the scripted daemon: one load for all who ask, its values and
// addresses, its failures.
#include "platform/frameworks/tradewell/VSURLBag.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/testing/VSScriptedDaemon.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace {

// Fixture around the process-wide bag for bag type 0, with a daemon that serves the load and
// invalidate messages.
class VSURLBagTest : public ::testing::Test {
protected:
    void SetUp() override {
        daemon = VSScriptedDaemon::makeServingMessages({25, 49});
        ASSERT_TRUE(daemon);
        bag = VSURLBag::URLBagForContext(VSURLBagContext::contextWithBagType(0).get());
        // The bag outlives each test, so a dictionary loaded by an earlier one is dropped here.
        // Waiting for message 49 keeps it from arriving in the middle of the test's own counts.
        bag->invalidate();
        ASSERT_TRUE(OBTestPump::runUntil([&] { return daemon->requestCount(49) == 1; }));
    }
    void TearDown() override { daemon->stop(); }

    // Answers arrive on other threads, so the list is locked. The blocks hold it by reference, so
    // a test must wait for its answers before the list goes out of scope.
    struct Answers {
        std::mutex lock;
        std::vector<std::pair<OBValue, int64_t>> got;  // value, error code
        size_t size() {
            std::lock_guard guard(lock);
            return got.size();
        }
    };
    void ask(Answers& answers, const std::string& key) {
        bag->loadValueForKey_completionBlock(key, [&answers](const OBValue& value, const Ref<OBError>& error) {
            std::lock_guard guard(answers.lock);
            answers.got.emplace_back(value, error ? error->code() : 0);
        });
    }

    OBTemporaryDeviceRoot root;
    Ref<VSScriptedDaemon> daemon;
    Ref<VSURLBag> bag;
};

}  // namespace

TEST_F(VSURLBagTest, LoadsOnceForEveryoneWaitingAndKeepsOnlyWebAddresses) {
    daemon->answer(25, {{"0", OBDictionary{{"welcome", "https://store.example/welcome"}, {"script", "javascript:alert(1)"},
                                           {"local", "file:///etc/passwd"}, {"count", int64_t(3)}}},
                        {"3", "143441-1,29"}});
    std::atomic<int> posted{0};
    auto token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        VIURLBagDidLoadNotification, bag.get(), nullptr, [&](OBNotification*) { ++posted; });
    Answers answers;
    ask(answers, "welcome");
    ask(answers, "count");
    ASSERT_TRUE(OBTestPump::runUntil([&] { return answers.size() == 2; }));
    // This request comes after the load and is answered from the stored dictionary, which keeps
    // the count of message 25 at one.
    ask(answers, "welcome");
    ASSERT_TRUE(OBTestPump::runUntil([&] { return answers.size() == 3; }));
    EXPECT_EQ(daemon->requestCount(25), 1u) << "one load";
    EXPECT_EQ(daemon->requests(25)[0]["1"]["bagType"], OBValue(int64_t(0)));
    // The second ask may find the bag already loaded and be answered before the first: either order.
    auto answered = [&](const OBValue& value) {
        // Only the first two entries are searched; the third belongs to the repeated request.
        return std::any_of(answers.got.begin(), answers.got.begin() + 2,
                           [&](const auto& got) { return got.first == value && got.second == 0; });
    };
    EXPECT_TRUE(answered(OBValue("https://store.example/welcome")));
    EXPECT_TRUE(answered(OBValue(int64_t(3))));
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(bag->storeFrontIdentifier(), "143441-1,29");

    // All four keys are in the bag, but only the https address becomes a URL: the other two
    // schemes and the number 3 give null.
    ASSERT_TRUE(bag->urlForKey("welcome"));
    EXPECT_FALSE(bag->urlForKey("script"));
    EXPECT_FALSE(bag->urlForKey("local"));
    EXPECT_FALSE(bag->urlForKey("count"));

    // SetUp has already sent one invalidation, so the test counts from the present number.
    size_t invalidations = daemon->requestCount(49);
    bag->invalidate();
    EXPECT_FALSE(bag->isLoaded());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return daemon->requestCount(49) == invalidations + 1; }));
    // The observer's block writes to the local counter, so it must be gone before the test
    // returns.
    OBNotificationCenter::defaultCenter()->removeObserver(token.get());
}

TEST_F(VSURLBagTest, AFailedLoadAnswersEachWaiterOnceWithItsError) {
    struct Case {
        const char* what;
        std::optional<OBDictionary> reply;
        int64_t code;
    };
    // The error under "2" may be an encoded error or a bare code. A string under "0" with no "2"
    // is a malformed reply, and no reply at all ends in the timeout.
    const Case cases[] = {
        {"the daemon's error", OBDictionary{{"2", OBValue(VSError(VSErrorUnknown, "no bag"))}}, VSErrorUnknown},
        {"refused", OBDictionary{{"2", VSErrorNotEntitled}}, VSErrorNotEntitled},
        {"wrong shape", OBDictionary{{"0", "bag"}}, VSErrorConnectionInvalid},
        {"no answer in time", std::nullopt, VSErrorConnectionInvalid},
    };
    OBManualClockScope manual;
    // Time moves only when the test moves it: the messages travel on other threads.
    OBClock::shared().setAdvancesWhenIdle(false);
    bag->setTimeoutInterval(5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.reply) daemon->answer(25, *c.reply);
        else daemon->ignore(25);
        Answers answers;
        // The daemon keeps counting across the cases, hence the number taken before each.
        size_t before = daemon->requestCount(25);
        ask(answers, "welcome");
        ask(answers, "other");
        // A failed load may end before the second waiter asks, which then loads again.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return daemon->requestCount(25) >= before + 1; }));
        // Moves the clock by the bag's five-second timeout, which is what ends an ignored load.
        if (!c.reply) OBTestPump::runFor(5);
        ASSERT_TRUE(OBTestPump::runUntil([&] { return answers.size() == 2; }));
        // Five more seconds give a surplus answer the chance to show up before the count is
        // checked.
        OBTestPump::runFor(5);
        ASSERT_EQ(answers.size(), 2u);
        for (const auto& [value, code] : answers.got) {
            EXPECT_TRUE(value.isNull());
            EXPECT_EQ(code, c.code);
        }
        // The bag must stay unloaded, or the next case would be answered without a load.
        EXPECT_FALSE(bag->isLoaded());
    }
}
