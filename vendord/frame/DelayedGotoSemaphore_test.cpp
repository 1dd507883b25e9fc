#include "vendord/frame/DelayedGotoSemaphore.h"

#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBTestPump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>

namespace {

bool poolHolds(const std::string& token) {
    bool held = false;
    DelayedGotoSemaphore::_accessSemaphorePoolUsingBlock([&](DelayedGotoSemaphore::Pool& pool) { held = pool.count(token) > 0; });
    return held;
}

size_t poolSize() {
    size_t size = 0;
    DelayedGotoSemaphore::_accessSemaphorePoolUsingBlock([&](DelayedGotoSemaphore::Pool& pool) { size = pool.size(); });
    return size;
}

// Waits on a global queue; answers when the wait is over.
std::shared_ptr<std::atomic<bool>> waitInBackground(Ref<DelayedGotoSemaphore> wait) {
    auto done = std::make_shared<std::atomic<bool>>(false);
    obDispatchAsync(obDispatchGetGlobalQueue(), [wait, done] {
        wait->wait();
        *done = true;
    });
    return done;
}

}  // namespace

TEST(DelayedGotoSemaphore, ReadsTheAnswerAndClampsTheDelay) {
    struct Case { OBValue delay; double expected; };
    const Case cases[] = {{OBValue(), 30},           {OBValue("5"), 5},      {OBValue(12.5), 12.5},
                          {OBValue(-4.0), 0},        {OBValue(1e12), 600},   {OBValue(std::nan("")), 0},
                          {OBValue("soon"), 0},      {OBValue(OBArray{}), 30}};
    for (const auto& c : cases) {
        OBDictionary answer{{"url", OBValue("https://store.example/retry")}, {"body", OBValue(OBDictionary{{"a", OBValue(1LL)}})}};
        if (!c.delay.isNull()) answer.set("delay", c.delay);
        auto wait = DelayedGotoSemaphore::initWithDelayedGoto(OBValue(answer));
        EXPECT_EQ(wait->delay(), c.expected) << c.delay.description();
        EXPECT_EQ(wait->URL()->absoluteString(), "https://store.example/retry");
        EXPECT_EQ(wait->bodyDictionary(), (OBDictionary{{"a", OBValue(1LL)}}));
    }
}

TEST(DelayedGotoSemaphore, APushBeforeTheWaiterEndsTheWaitAtOnce) {
    OBManualClockScope clock(0);
    DelayedGotoSemaphore::signalSemaphoreForPushToken("T-early");
    EXPECT_TRUE(poolHolds("T-early"));
    auto done = waitInBackground(DelayedGotoSemaphore::initWithDelayedGoto(OBValue(OBDictionary{{"zapcastToken", OBValue("T-early")}})));
    EXPECT_TRUE(OBTestPump::runUntil([&] { return done->load(); }));
    EXPECT_FALSE(poolHolds("T-early"));
}

TEST(DelayedGotoSemaphore, WithoutAPushTheWaitLastsTheDelayAndTheTokenLeavesThePool) {
    OBManualClockScope clock(0);
    auto done = waitInBackground(DelayedGotoSemaphore::initWithDelayedGoto(
        OBValue(OBDictionary{{"zapcastToken", OBValue("T-late")}, {"delay", OBValue("5")}})));
    EXPECT_TRUE(poolHolds("T-late"));
    ASSERT_TRUE(OBTestPump::runUntil([] { return OBClock::shared().nextDeadline() == 5; }));  // it waits
    OBClock::shared().advance(4);
    OBTestPump::settle();
    EXPECT_FALSE(done->load());
    OBClock::shared().advance(1);
    EXPECT_TRUE(OBTestPump::runUntil([&] { return done->load(); }));
    EXPECT_FALSE(poolHolds("T-late"));
}

TEST(DelayedGotoSemaphore, SignalsNobodyWaitsForAreBounded) {
    size_t before = poolSize();
    for (size_t i = 0; i < DelayedGotoMaximumUnclaimedSignals + 50; ++i)
        DelayedGotoSemaphore::signalSemaphoreForPushToken("unclaimed-" + std::to_string(i));
    EXPECT_LE(poolSize(), before + DelayedGotoMaximumUnclaimedSignals);
    EXPECT_FALSE(poolHolds("unclaimed-0"));  // the oldest went
    EXPECT_TRUE(poolHolds("unclaimed-" + std::to_string(DelayedGotoMaximumUnclaimedSignals + 49)));
}
