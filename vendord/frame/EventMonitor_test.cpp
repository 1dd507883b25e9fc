/*
 * Drives separate monitors with a manual clock starting at 0, so fire times are exact. The tests
 * cover the choice of period, the single run of an action with its keep-alive, and events whose
 * intervals started at different times.
 */
#include "vendord/frame/EventMonitor.h"

#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "vendord/frame/Daemon.h"
#include "vendord/frame/EventMonitorBlockEvent.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

// Atomic because the test block runs on the monitor's queue, the action on a global queue, and the
// checks on the test's thread.
struct Counted {
    std::atomic<int> tests{0};
    std::atomic<int> actions{0};
    std::atomic<bool> occurred{false};
};

// The blocks hold the counters by reference, so the counters must outlive the event and its
// monitored copy.
Ref<EventMonitorBlockEvent> eventCounting(Counted& counted, int64_t interval, bool keepAlive = false) {
    Ref<EventMonitorBlockEvent> event = EventMonitorBlockEvent::make();
    event->setPollInterval(interval);
    event->setShouldKeepDaemonAlive(keepAlive);
    event->setTestBlock([&counted] {
        ++counted.tests;
        return counted.occurred.load();
    });
    event->setEventBlock([&counted] { ++counted.actions; });
    return event;
}

void advance(double seconds) {
    OBClock::shared().advance(seconds);
    OBTestPump::settle();
}

}  // namespace

TEST(EventMonitor, ThePeriodIsTheSmallestIntervalButAtLeastTenSeconds) {
    OBManualClockScope clock(0);
    Ref<EventMonitor> monitor = EventMonitor::make();
    Counted a, b;
    Ref<EventMonitorEvent> tokenA = monitor->monitorEvent(eventCounting(a, 30).get());
    EXPECT_EQ(monitor->pollPeriodForTesting(), 30);
    Ref<EventMonitorEvent> tokenB = monitor->monitorEvent(eventCounting(b, 3).get());
    // The smallest interval is now 3, which the minimum raises to 10.
    EXPECT_EQ(monitor->pollPeriodForTesting(), 10);
    monitor->removeEvent(EventMonitorBlockEvent::make().get());  // never monitored: nothing changes
    EXPECT_EQ(monitor->eventCountForTesting(), 2u);
    monitor->removeEvent(tokenB.get());
    monitor->removeEvent(tokenA.get());
    // With the last event gone the timer is cancelled, which sets the period to 0.
    EXPECT_EQ(monitor->pollPeriodForTesting(), 0);
}

TEST(EventMonitor, AnEventIsTestedWhenDueAndItsActionRunsOnceWhenItHasOccurred) {
    OBManualClockScope clock(0);
    Ref<EventMonitor> monitor = EventMonitor::make();
    Counted counted;
    Ref<EventMonitorEvent> token = monitor->monitorEvent(eventCounting(counted, 20, true).get());
    EXPECT_TRUE(OBTestPump::runUntil([] { return Daemon::daemon()->keepAliveAssertionCountForTesting("EventMonitor") == 1; }));
    advance(20);
    EXPECT_EQ(counted.tests.load(), 1);
    // The token is the monitored copy itself, so it shows the time of the test that came out
    // false.
    EXPECT_EQ(token->lastOccurrenceCheckTime(), 20);
    counted.occurred = true;
    // The fire at 40 finds the event due, as its last check was at 20.
    advance(20);
    EXPECT_TRUE(OBTestPump::runUntil([&] { return counted.actions.load() == 1; }));
    EXPECT_EQ(monitor->eventCountForTesting(), 0u);
    EXPECT_TRUE(OBTestPump::runUntil([] { return Daemon::daemon()->keepAliveAssertionCountForTesting("EventMonitor") == 0; }));
    // Three more intervals pass without a second action, because the event left the list when it
    // fired.
    advance(60);
    EXPECT_EQ(counted.actions.load(), 1);
}

TEST(EventMonitor, AnEventMonitoredOutOfPhaseIsTestedAtTheFirstFireAfterItsDueTime) {
    OBManualClockScope clock(0);
    Ref<EventMonitor> monitor = EventMonitor::make();
    Counted a, b;
    // The token may be dropped: the monitor's list holds its own reference.
    monitor->monitorEvent(eventCounting(a, 30).get());
    advance(12);
    monitor->monitorEvent(eventCounting(b, 30).get());
    advance(18);  // the fire at 30: B is due at 42
    EXPECT_EQ(a.tests.load(), 1);
    EXPECT_EQ(b.tests.load(), 0);
    // Both are due by 60: A since its check at 30, B since 42. B is tested late because the timer
    // keeps A's rhythm.
    advance(30);  // at 60
    EXPECT_EQ(a.tests.load(), 2);
    EXPECT_EQ(b.tests.load(), 1);
}
