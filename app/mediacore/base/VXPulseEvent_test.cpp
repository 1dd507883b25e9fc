#include "app/mediacore/base/VXPulseEvent.h"

#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBTestPump.h"

#include <gtest/gtest.h>

#include <atomic>

TEST(VXPulseEvent, APulseIsLatchedOnceAndEachWaitConsumesIt) {
    auto event = VXPulseEvent::make();
    event->pulse();
    event->wait();  // at once

    event->pulse();
    event->pulse();
    std::atomic<int> passed{0};
    obDispatchAsync(obDispatchGetGlobalQueue(), [&] {
        event->wait();
        passed = 1;
        event->wait();  // the two pulses counted as one: this one waits
        passed = 2;
    });
    OBTestPump::runUntil([&] { return passed.load() == 1; });
    OBTestPump::drain();  // the worker is blocked in its second wait
    EXPECT_EQ(passed.load(), 1);
    event->pulse();
    OBTestPump::runUntil([&] { return passed.load() == 2; });
    EXPECT_EQ(passed.load(), 2);
}
