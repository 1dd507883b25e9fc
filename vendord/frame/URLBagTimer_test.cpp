/*
 * Drives real timers against the shared background-task agent, with a manual clock and a pinned
 * network, and checks both how often the event block ran and where the job windows lie. Wakes are
 * delivered by calling _attemptFireForJob_withName directly with a made-up job status. Event
 * blocks run asynchronously, so an expected fire is awaited with runUntil, while the absence of
 * one is checked after settle. Last check times live in preferences and jobs in the agent, so both
 * outlast a timer object; several tests use this to play a second daemon run.
 */
#include "vendord/frame/URLBagTimer.h"

#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/frameworks/storefw/VILoadURLBagOperation.h"
#include "platform/frameworks/storefw/VINetworkObserver.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/frameworks/storefw/VIURLBag.h"
#include "platform/frameworks/storefw/VIURLBagCache.h"
#include "platform/frameworks/tradewell/VSURLBagContext.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/net/OBReachability.h"
#include "platform/system/PSBackgroundTaskAgent.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "vendord/frame/Daemon.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>

namespace {

// Must match the identifier in subscriptionRenewTimer(), since job names and preference keys are
// built from it.
const std::string kPoll = "com.orivane.vendord.subscription-poll";

// A device root on the manual clock, on a network of the test's choosing.
struct URLBagTimerFixture : ::testing::Test {
    OBTemporaryDeviceRoot root;
    // Members are destroyed in reverse order, so the clock scope ends before the device root goes.
    OBManualClockScope clock{1000000};
    // Atomic because the event block increments it from a global queue while the test reads it.
    std::atomic<int> fired{0};

    URLBagTimerFixture() { onNetwork(OBReachableViaWiFi); }
    // Reachability and the bag cache are shared by the whole process; without this, a pinned
    // network or a loaded bag would carry over into the next test.
    ~URLBagTimerFixture() override {
        OBReachability::reachabilityForInternetConnection()->setTestingStatus(std::nullopt);
        VIURLBagCache::sharedCache()->invalidateAllURLBags();
    }

    // The shared network observer may still hold a network an earlier test's root pinned, and reachability
    // posts only a change: passing through "not reachable" makes it post, so the observer reads again.
    static void onNetwork(OBReachabilityStatus status) {
        OBReachability::reachabilityForInternetConnection()->setTestingStatus(OBNotReachable);
        OBReachability::reachabilityForInternetConnection()->setTestingStatus(status);
        int64_t type = status == OBReachableViaWiFi ? VSNetworkTypeWiFi : VINetworkTypeCellular;
        // The timer decides by what the observer reports, so a wake sent before it has caught up
        // would be judged by the old network.
        EXPECT_TRUE(OBTestPump::runUntil([&] { return VINetworkObserver::sharedObserver()->networkType() == type; }));
    }
    Ref<URLBagTimer> poll() {
        Ref<URLBagTimer> timer = URLBagTimer::subscriptionRenewTimer();
        timer->setEventBlock([this] { ++fired; });
        return timer;
    }
    // Polls until the agent has the job and returns it; the result is null if it does not turn up,
    // so callers also use this to test for presence.
    static OBValue job(const std::string& name) {
        OBValue found;
        OBTestPump::runUntil([&] { return !(found = PSBackgroundTaskAgent::shared()->copyJob(DaemonBackgroundTaskServiceName, name)).isNull(); });
        return found;
    }
    static double windowStart(const OBValue& job) { return job[PSBackgroundTaskAgentJobWindowStart].doubleValue(); }
    static double windowLength(const OBValue& job) {
        return job[PSBackgroundTaskAgentJobWindowEnd].doubleValue() - windowStart(job);
    }
    // Removes the jobs from the agent behind the timer's back; the timer stays started and can add
    // them again.
    static void removeJobs(const std::string& identifier) {
        for (const char* suffix : {".wifi", ".cell"})
            PSBackgroundTaskAgent::shared()->removeJob(DaemonBackgroundTaskServiceName, identifier + suffix);
    }
};

}  // namespace

// With no stored check time a start is overdue and fires. For a fire at 1000000, both windows open
// at 1086400 and close at 1129600.
TEST_F(URLBagTimerFixture, AFirstStartFiresOnceAndSchedulesBothJobsAFullIntervalLater) {
    Ref<URLBagTimer> timer = poll();
    timer->start();
    EXPECT_TRUE(OBTestPump::runUntil([&] { return fired.load() == 1; }));
    // Read after the fire, because the timer counts the interval from the time it stored then.
    double now = OBClock::shared().now();
    for (const char* suffix : {".wifi", ".cell"}) {
        OBValue scheduled = job(kPoll + suffix);
        EXPECT_EQ(windowStart(scheduled), now + 86400) << suffix;
        EXPECT_EQ(windowLength(scheduled), 43200) << suffix;
        EXPECT_EQ(scheduled[PSBackgroundTaskAgentJobCellularAllowed].boolValue(), std::string(suffix) == ".cell");
    }
    // Cancels the jobs but keeps the stored check time, which is what the next timer goes by.
    timer->invalidate();
    // The next daemon's timer reads the time this one stored: nothing is overdue.
    Ref<URLBagTimer> next = poll();
    next->start();
    // Lets a wrong second fire run before the count is checked; otherwise the check could pass too
    // early.
    OBTestPump::settle();
    EXPECT_EQ(fired.load(), 1);
    next->invalidate();
}

// Takes the conditions for a fire away one at a time (network, job status, preconditions), then
// restores them and expects a fire on each network.
TEST_F(URLBagTimerFixture, AWakeOnTheWrongNetworkOrUnsatisfiedOnlyReschedules) {
    Ref<URLBagTimer> timer = poll();
    timer->start();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return fired.load() == 1; }));
    OBValue satisfied(OBDictionary{{std::string(PSBackgroundTaskAgentJobStatusKey), OBValue(PSBackgroundTaskAgentJobSatisfied)}});
    // Both jobs exist since the start, so they are removed first: the cell job found below can
    // only come from the reschedule.
    removeJobs(kPoll);
    timer->_attemptFireForJob_withName(satisfied, kPoll + ".cell");  // on Wi-Fi
    EXPECT_FALSE(job(kPoll + ".cell").isNull());
    timer->_attemptFireForJob_withName(OBValue(OBDictionary{}), kPoll + ".wifi");  // not satisfied
    // The next wake is satisfied and on the right network, so the preconditions alone hold it
    // back.
    timer->setPreconditionsBlock([] { return false; });
    timer->_attemptFireForJob_withName(satisfied, kPoll + ".wifi");
    OBTestPump::settle();
    EXPECT_EQ(fired.load(), 1);
    // An empty block counts as preconditions that hold.
    timer->setPreconditionsBlock(nullptr);
    OBClock::shared().advance(86400);
    timer->_attemptFireForJob_withName(satisfied, kPoll + ".wifi");
    EXPECT_TRUE(OBTestPump::runUntil([&] { return fired.load() == 2; }));
    onNetwork(OBReachableViaWWAN);
    // Fires although no time has passed since the last fire: a wake is judged by its status,
    // network and preconditions, not against the stored check time.
    timer->_attemptFireForJob_withName(satisfied, kPoll + ".cell");
    EXPECT_TRUE(OBTestPump::runUntil([&] { return fired.load() == 3; }));
    timer->invalidate();
    // Cancelling is awaited like scheduling, since the job may still be visible at the first look.
    EXPECT_TRUE(OBTestPump::runUntil([] { return PSBackgroundTaskAgent::shared()->copyJob(DaemonBackgroundTaskServiceName, kPoll + ".wifi").isNull(); }));
}

// Guards the rule that a wake which cannot fire reschedules its own job only. Resetting both would
// move the due Wi-Fi job a day on, and its work would be missed.
TEST_F(URLBagTimerFixture, ADueJobStaysDueWhenTheOtherNetworksJobWakesFirst) {
    Ref<URLBagTimer> timer = poll();
    timer->start();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return fired.load() == 1; }));
    double due = windowStart(job(kPoll + ".wifi"));
    // One second past the full interval, so both jobs are due.
    OBClock::shared().advance(86401);
    OBValue satisfied(OBDictionary{{std::string(PSBackgroundTaskAgentJobStatusKey), OBValue(PSBackgroundTaskAgentJobSatisfied)}});
    timer->_attemptFireForJob_withName(satisfied, kPoll + ".cell");  // on Wi-Fi: not this job's network
    OBTestPump::settle();
    EXPECT_EQ(windowStart(job(kPoll + ".wifi")), due) << "the Wi-Fi job was pushed on";
    // The last check plus 86400 is already past, so the cell job is set to now plus 86400.
    EXPECT_GT(windowStart(job(kPoll + ".cell")), OBClock::shared().now());
    timer->_attemptFireForJob_withName(satisfied, kPoll + ".wifi");
    EXPECT_TRUE(OBTestPump::runUntil([&] { return fired.load() == 2; }));
    timer->invalidate();
}

TEST_F(URLBagTimerFixture, OverridesAndDefaultsSetIntervalsAndWindows) {
    // Stored as text, so this also covers the string branch of
    // _readTimeIntervalFromUserDefaultsKey.
    OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain))->setObject(OBValue("60"), kPoll + ":WiFiOverride");
    Ref<URLBagTimer> timer = poll();
    timer->start();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return fired.load() == 1; }));
    double now = OBClock::shared().now();
    EXPECT_EQ(windowStart(job(kPoll + ".wifi")), now + 60);
    EXPECT_EQ(windowStart(job(kPoll + ".cell")), now + 60);  // without a cellular bag key: the Wi-Fi interval
    timer->invalidate();

    Ref<URLBagTimer> flush = URLBagTimer::playActivityFeedFlushTimer();
    flush->setEventBlock([] {});
    flush->start();
    // The flush timer has no default window and no override, so the window of last resort applies.
    EXPECT_EQ(windowLength(job("com.orivane.vendord.play-activity-feed-flush.wifi")), 604800);
    // Holds only if the clock has stood still since now was read, as the flush counts from its own
    // fire.
    EXPECT_EQ(windowStart(job("com.orivane.vendord.play-activity-feed-flush.cell")), now + 900);
    flush->invalidate();
}

// Without the correction the next date would be counted from now + 5000, and a clock that had once
// run ahead would hold the work back.
TEST_F(URLBagTimerFixture, ALastCheckInTheFutureIsReplacedByNow) {
    Ref<OBUserDefaults> daemonDefaults = OBUserDefaults::makeWithSuiteName(std::string(DaemonPreferenceDomain));
    double now = OBClock::shared().now();
    daemonDefaults->setObject(OBValue(OBDate::withTimeIntervalSinceReferenceDate(now + 5000)), kPoll + ":LastCheckTime");
    Ref<URLBagTimer> timer = poll();
    timer->start();  // not overdue
    EXPECT_EQ(windowStart(job(kPoll + ".wifi")), now + 86400);
    // The time is rewritten while the first job is scheduled; the second then counts from the
    // corrected value.
    EXPECT_EQ(daemonDefaults->objectForKey(kPoll + ":LastCheckTime").date().timeIntervalSinceReferenceDate(), now);
    EXPECT_EQ(fired.load(), 0);
    timer->invalidate();
}

// Three timers play three daemon runs: one leaves a job behind, one starts and must not move it,
// and one is woken by it before its start.
TEST_F(URLBagTimerFixture, AFreshStartKeepsTheJobsAnEarlierRunLeftAndTakesTheWakeThatCameBeforeIt) {
    Ref<URLBagTimer> first = poll();
    first->start();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return fired.load() == 1; }));
    // The earlier run's bag set a shorter interval than the default a fresh daemon without the bag knows.
    OBValue scheduled = job(kPoll + ".wifi");
    const double due = OBClock::shared().now() + 600;
    OBDictionary earlier = scheduled.dictionary();
    // Moves the window start to 600 seconds ahead; rescheduling by the default would put it at
    // 86400 instead, so the two outcomes cannot be confused.
    earlier.set(std::string(PSBackgroundTaskAgentJobWindowStart), due);
    ASSERT_TRUE(PSBackgroundTaskAgent::shared()->addJob(DaemonBackgroundTaskServiceName, kPoll + ".wifi", OBValue(earlier)));
    // The destructor removes the observers but not the jobs; invalidate() here would cancel the
    // job the test is about.
    first = nullptr;  // the daemon ended without invalidating

    Ref<URLBagTimer> fresh = poll();
    fresh->start();
    OBTestPump::settle();
    EXPECT_EQ(fired.load(), 1);
    EXPECT_EQ(windowStart(job(kPoll + ".wifi")), due) << "the earlier run's job was pushed on";
    fresh = nullptr;

    // Woken for the due job, a daemon hears the wake before its controller starts the timer.
    OBClock::shared().advance(601);
    Ref<URLBagTimer> woken = poll();
    OBValue satisfied(OBDictionary{{std::string(PSBackgroundTaskAgentJobStatusKey), OBValue(PSBackgroundTaskAgentJobSatisfied)}});
    // The timer is not started, so the wake is only stored, under its job name.
    woken->_attemptFireForJob_withName(satisfied, kPoll + ".wifi");
    OBTestPump::settle();
    EXPECT_EQ(fired.load(), 1) << "not before the start";
    // Only 601 seconds have passed since the last check, far below the default interval, so the
    // start is not overdue: the fire comes from the replayed wake.
    woken->start();
    EXPECT_TRUE(OBTestPump::runUntil([&] { return fired.load() == 2; }));
    const double next = OBClock::shared().now() + 86400;
    EXPECT_TRUE(OBTestPump::runUntil([&] { return windowStart(job(kPoll + ".wifi")) == next; })) << "the next one a whole interval on";
    woken->invalidate();
}

// A fresh daemon has no bag when its timer first schedules: the job set by the default
// interval moves to the bag's interval once the daemon loads its bag.
TEST_F(URLBagTimerFixture, AJobScheduledByDefaultTakesTheIntervalOfTheFirstBagLoaded) {
    // The clock moves only when the test says: waiting for a bag load must not jump it past the job.
    OBClock::shared().setAdvancesWhenIdle(false);
    const std::string flush = "com.orivane.vendord.play-activity-feed-flush";
    Ref<URLBagTimer> timer = URLBagTimer::playActivityFeedFlushTimer();
    timer->setEventBlock([this] { ++fired; });
    timer->start();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return fired.load() == 1; }));
    const double firedAt = OBClock::shared().now();
    ASSERT_EQ(windowStart(job(flush + ".wifi")), firedAt + 900);

    const std::string bagPath = OBDeviceRoot::path() + "/bag.json";
    auto loadBag = [&](const char* body) {
        std::ofstream(bagPath) << body;
        // Empties the cache first, so a bag from an earlier call cannot stand in for the new body.
        VIURLBagCache::sharedCache()->invalidateAllURLBags();
        Ref<VILoadURLBagOperation> load = VILoadURLBagOperation::initWithBagContext(VSURLBagContext::contextWithBagType(0).get());
        Ref<VIOperationQueue> queue = VIOperationQueue::make("bag");
        queue->addOperation(load.get());
        EXPECT_TRUE(OBTestPump::runUntil([&] { return load->isFinished(); }));
        EXPECT_TRUE(load->URLBag());
    };
    OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain))->setObject(OBValue("file://" + bagPath), "URLBagURL");
    // A bag without the interval leaves the default job where it is.
    OBClock::shared().advance(100);
    loadBag(R"({"bag-expiry": 86400})");
    OBTestPump::settle();
    // The interval is still the default, so the job keeps waiting and the next bag can move it.
    EXPECT_EQ(windowStart(job(flush + ".wifi")), firedAt + 900);

    // The expected start is firedAt + 300, not + 400, although 100 seconds have passed: the
    // interval counts from the last fire. The cell job follows because it has no bag key of its
    // own.
    loadBag(R"({"bag-expiry": 86400, "play-activity-feed-post-frequency": 300})");
    for (const char* suffix : {".wifi", ".cell"})
        EXPECT_TRUE(OBTestPump::runUntil([&] { return windowStart(job(flush + suffix)) == firedAt + 300; })) << suffix;
    // Once moved, a later bag does not move it again: the next fire schedules by the bag.
    OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain))->setObject(OBValue("60"), flush + ":WiFiOverride");
    loadBag(R"({"bag-expiry": 86400, "play-activity-feed-post-frequency": 300})");
    OBTestPump::settle();
    // The 60-second override would show up if the job were rescheduled: firedAt + 60 is already
    // past, so it would land at firedAt + 160.
    EXPECT_EQ(windowStart(job(flush + ".wifi")), firedAt + 300);
    timer->invalidate();
    // Moving a job to another interval must not run its work.
    EXPECT_EQ(fired.load(), 1);
}
