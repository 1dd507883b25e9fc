/*
 * Feeds made-up lux readings to a light-level controller and compares the level, the handler calls
 * and the posted notifications. The fixture builds the controller over a test feed and counts the
 * notifications it posts; read() carries one reading all the way from the feed to the main thread
 * before a test looks at the result. The stop test calls feedLux directly, because it needs a
 * reading still waiting on the main queue. The last-but-one case uses the shared instance instead,
 * which has no sensor to measure with.
 */
#include "app/reader/shell/services/FLLightLevelController.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBThread.h"
#include "platform/system/PSAmbientLightSensor.h"
#include "platform/ui/UXTesting.h"

#include <cmath>
#include <vector>

namespace {
class FLLightLevelTest : public UXToolkitTest {
protected:
    void SetUp() override {
        feed = PSAmbientLightTestFeed::make();
        lights = FLLightLevelController::makeWithSensor(feed);
        // Filtered by this controller as the object, so that notifications from another controller
        // do not add to the count.
        token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
            FLLightLevelChangedNotification, lights.get(), nullptr, [this](OBNotification*) { ++posted; });
    }
    void TearDown() override {
        // The block captures the fixture, while the centre is shared and outlives it, so the
        // registration has to end before the counter does.
        OBNotificationCenter::defaultCenter()->removeObserver(token.get());
        UXToolkitTest::TearDown();
    }
    // A reading one second on, from the sensor's worker thread, then the main queue's turn.
    void read(double lux) {
        // Taken before feeding, so that the wait below ends on this reading and not on an earlier
        // one.
        const int before = feed->deliveredCount();
        feed->feedLuxAfter(lux, 1);
        OBTestPump::runFor(1);
        // A fatal assertion in a helper leaves just the helper: if the reading never arrives, the
        // calling test still runs on and checks the old level.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return feed->deliveredCount() > before; }));
        // Delivery on the worker thread does not yet change the level; that work waits on the main
        // queue until it is drained.
        OBTestPump::drain();
    }

    std::shared_ptr<PSAmbientLightTestFeed> feed;
    Ref<FLLightLevelController> lights;
    Ref<OBObject> token;
    int posted = 0;
};
}  // namespace

TEST_F(FLLightLevelTest, LevelFollowsTheTwoThresholdsWithMainThreadCalls) {
    // The test must hold the observer itself, since the controller's weak reference would not keep
    // it alive.
    Ref<OBObject> observer = make<OBObject>();
    std::vector<int64_t> heard;
    bool allOnMain = true;
    lights->addObserver_changeHandler(observer.get(), [&](FLLightLevelController* c) {
        heard.push_back(c->currentLightLevel());
        allOnMain = allOnMain && OBThread::isMainThread();
    });
    ASSERT_EQ(heard, std::vector<int64_t>{1});  // reported at once
    EXPECT_TRUE(feed->isReading());

    struct Step { double lux; int64_t level; };
    // Both thresholds are inclusive: 2.5 turns the level low and 20 turns it normal. 19.9 appears
    // twice because its answer depends on the past, 2 after 2.5 but 1 after 20. The changes fall
    // at 2.5, 20, 0 and 500, so four notifications are expected and five handler calls.
    const Step steps[] = {{10, 1}, {2.5, 2}, {2.6, 2}, {19.9, 2}, {20, 1}, {19.9, 1}, {0, 2}, {-1, 2}, {500, 1}};
    int changes = 0;
    int64_t before = lights->currentLightLevel();
    for (const Step& s : steps) {
        read(s.lux);
        EXPECT_EQ(lights->currentLightLevel(), s.level) << s.lux;
        EXPECT_EQ(lights->isLowLight(), s.level == 2) << s.lux;
        if (s.level != before) ++changes;
        before = s.level;
    }
    EXPECT_EQ(posted, changes);
    EXPECT_EQ(heard.size(), size_t(changes) + 1);
    EXPECT_TRUE(allOnMain);
}

TEST_F(FLLightLevelTest, MeasuringRunsWhileObservedAndReadingsAfterAStopAreDropped) {
    Ref<OBObject> a = make<OBObject>(), b = make<OBObject>();
    lights->addObserver_changeHandler(a.get(), [](FLLightLevelController*) {});
    lights->addObserver_changeHandler(b.get(), [](FLLightLevelController*) {});
    // The second observer joins the measuring already running and does not start the sensor again.
    EXPECT_EQ(feed->startCount(), 1);
    lights->removeObserver(a.get());
    EXPECT_TRUE(feed->isReading());
    feed->feedLux(1);  // queued for the main thread, then the last observer leaves
    lights->removeObserver(b.get());
    OBTestPump::drain();
    EXPECT_FALSE(feed->isReading());
    EXPECT_EQ(feed->stopCount(), 1);
    // A reading of 1 lux would have set level 2, so a level still at 1 shows that the queued
    // reading was dropped.
    EXPECT_EQ(lights->currentLightLevel(), 1);
    EXPECT_EQ(posted, 0);
}

TEST_F(FLLightLevelTest, GoneObserversAreDroppedAndHandlersMayChangeTheListMidDelivery) {
    int gone = 0, first = 0, last = 0, added = 0;
    Ref<OBObject> keeper = make<OBObject>(), other = make<OBObject>(), late = make<OBObject>();
    {
        // The observer dies with this block while its handler stays registered, which leaves the
        // controller a gone observer to skip.
        Ref<OBObject> shortLived = make<OBObject>();
        lights->addObserver_changeHandler(shortLived.get(), [&](FLLightLevelController*) { ++gone; });
    }
    lights->addObserver_changeHandler(keeper.get(), [&](FLLightLevelController* c) {
        ++first;
        if (c->isLowLight()) {
            // The handler removes its own entry and then goes on to use its captures on the next
            // line, so the controller must keep the closure alive until the call returns.
            c->removeObserver(keeper.get());
            c->addObserver_changeHandler(late.get(), [&](FLLightLevelController*) { ++added; });
        }
    });
    lights->addObserver_changeHandler(other.get(), [&](FLLightLevelController*) { ++last; });
    // Each registration reported once already; clearing the counters leaves just what the readings
    // cause.
    gone = first = last = added = 0;
    read(1);
    EXPECT_EQ(gone, 0);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 1);
    EXPECT_EQ(added, 1);  // only its report at once
    read(30);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 2);
    // One call came from registering during the low reading and one from the change back at 30
    // lux.
    EXPECT_EQ(added, 2);
}

TEST_F(FLLightLevelTest, TheDeviceHasNoSensorHereYetAlwaysAnswersOne) {
    FLLightLevelController* shared = FLLightLevelController::sharedInstance();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared, FLLightLevelController::sharedInstance());
    EXPECT_FALSE(shared->sensorAvailable());
    EXPECT_FALSE(PSAmbientLightSensor::deviceSensor()->isAvailable());
    Ref<OBObject> observer = make<OBObject>();
    int calls = 0;
    shared->addObserver_changeHandler(observer.get(), [&](FLLightLevelController*) { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(shared->isMeasuring());
    // The shared controller outlives this test and the handler refers to a local counter, so the
    // entry is taken out here.
    shared->removeObserver(observer.get());
    OBClass* cls = obClassNamed("FLLightLevelController");
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(obSend<bool>(shared, OB_SEL("sensorAvailable")), false);
}

TEST_F(FLLightLevelTest, ReadingsThatAreNotFiniteKeepTheLevel) {
    Ref<OBObject> observer = make<OBObject>();
    int heard = 0;
    lights->addObserver_changeHandler(observer.get(), [&](FLLightLevelController*) { ++heard; });
    // Compared as a plain number, minus infinity would pass for low light, so starting from the
    // normal level exposes a reading that was not dropped.
    for (double lux : {-HUGE_VAL, std::nan("")}) {
        read(lux);
        EXPECT_EQ(lights->currentLightLevel(), FLLightLevelNormal) << lux;
    }
    read(1);
    ASSERT_EQ(lights->currentLightLevel(), FLLightLevelLow);
    // Plus infinity would pass for normal light, so it is tried from the low level, where a wrong
    // change would show.
    read(HUGE_VAL);
    EXPECT_EQ(lights->currentLightLevel(), FLLightLevelLow);
    EXPECT_EQ(heard, 2);  // at once, then the one real change
}
