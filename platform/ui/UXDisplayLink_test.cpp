/*
 * Checks which frames a display link reports to its target, and with which timestamps. A counter
 * object collects the stamp of each tick, and the fixture ties it to a link that stays idle until
 * start() puts it in the main run loop. OBTestPump then runs the loop for a span of time, and the
 * tests compare the collected stamps with frame numbers divided by the rate.
 */
#include "platform/ui/UXDisplayLink.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTesting.h"

#include <cmath>

namespace {

class TFrameCounter : public OBObject {
public:
    std::vector<double> stamps;
    double lateBy = 0;  // how long one call takes, once
    void step(UXDisplayLink* link) {
        stamps.push_back(link->timestamp());
        // The stamp must equal the media time at the call, so this check has to come before the
        // advance below moves the clock.
        EXPECT_DOUBLE_EQ(link->timestamp(), UXCurrentMediaTime());
        if (lateBy > 0) {
            double late = lateBy;
            // Cleared before the clock moves, so just one call is late and later ticks take no
            // time.
            lateBy = 0;
            OBClock::shared().advance(late);
        }
    }
};

void registerTestClasses() {
    // SetUp runs before each test, but the static's initializer runs once, so the class is
    // registered a single time.
    static bool once = [] {
        OBRegistry::shared().def<TFrameCounter, OBObject>("TFrameCounter").exposed("step:", &TFrameCounter::step);
        return true;
    }();
    (void)once;
}

class UXDisplayLinkTest : public UXToolkitTest {
protected:
    void SetUp() override { registerTestClasses(); }
    // Must stay declared above link, whose initializer passes this object as the target.
    Ref<TFrameCounter> counter = make<TFrameCounter>();
    Ref<UXDisplayLink> link = UXDisplayLink::displayLinkWithTarget_selector(counter.get(), obSel("step:"));
    void start() { link->addToRunLoop_forMode(OBRunLoop::mainRunLoop(), OBRunLoopCommonModes); }
    static std::vector<double> frames(int64_t first, int64_t count, int64_t fps) {
        std::vector<double> v;
        // Each stamp is divided out from its own frame number, because the vectors are compared
        // exactly and a running sum would gather rounding errors.
        for (int64_t i = 0; i < count; ++i) v.push_back(double(first + i) / double(fps));
        return v;
    }
};

}  // namespace

TEST_F(UXDisplayLinkTest, TicksOnWholeFramesAtTheChosenRate) {
    struct Case { int64_t preferred; int64_t fps; };
    for (Case c : {Case{0, 60}, Case{60, 60}, Case{30, 30}, Case{120, 60}}) {
        counter->stamps.clear();
        // Starting on a whole second puts both rates on a frame boundary, so the first tick is the
        // frame after it. From 1000 at 30 a second, 0.1 s gives frames 30001 to 30003.
        double whole = std::ceil(UXCurrentMediaTime());
        OBClock::shared().advanceTo(whole);
        link->setPreferredFramesPerSecond(c.preferred);
        start();
        OBTestPump::runFor(0.1);
        int64_t firstFrame = int64_t(whole) * c.fps + 1;
        EXPECT_EQ(counter->stamps, frames(firstFrame, c.fps / 10, c.fps)) << c.preferred;
        EXPECT_DOUBLE_EQ(link->duration(), 1.0 / double(c.fps));
        link->invalidate();
        link = UXDisplayLink::displayLinkWithTarget_selector(counter.get(), obSel("step:"));
    }
}

TEST_F(UXDisplayLinkTest, PausedOrOutOfRunLoopsItDoesNotTick) {
    OBTestPump::runFor(0.1);
    EXPECT_TRUE(counter->stamps.empty());  // not in a run loop yet
    start();
    link->setPaused(true);
    OBTestPump::runFor(0.1);
    EXPECT_TRUE(counter->stamps.empty());
    link->setPaused(false);
    OBTestPump::runFor(1.0 / 60);
    EXPECT_EQ(counter->stamps.size(), 1u);
    link->removeFromRunLoop_forMode(OBRunLoop::mainRunLoop(), OBRunLoopCommonModes);
    OBTestPump::runFor(0.1);
    EXPECT_EQ(counter->stamps.size(), 1u);
}

TEST_F(UXDisplayLinkTest, ALateFrameIsSkippedNotMadeUp) {
    counter->lateBy = 2.5 / 60;
    start();
    // The extra microsecond carries the run just past the fourth frame, so rounding cannot leave
    // that tick out.
    OBTestPump::runFor(4.0 / 60 + 1e-6);
    int64_t f = int64_t(1000 * 60) + 1;
    // The first call ran until 3.5 frames on: frames 2 and 3 are gone; 4 comes.
    EXPECT_EQ(counter->stamps, (std::vector<double>{double(f) / 60, double(f + 3) / 60}));
}

TEST_F(UXDisplayLinkTest, HoldsItsTargetUntilInvalidated) {
    Weak<TFrameCounter> weak(counter.get());
    // Drops the fixture's own reference, so that the link's hold on the target is what keeps the
    // weak reference alive.
    counter = nullptr;
    start();
    EXPECT_TRUE(weak.lock());
    link->invalidate();
    EXPECT_FALSE(link->target());
    EXPECT_FALSE(weak.lock());
    OBTestPump::runFor(0.1);  // nothing left to call
}
