/*
 * Drives the recognizer with simulated touches in a visible window. A target object, registered
 * with the runtime so that its action can be found by name, counts the gestures that end as flicks
 * and keeps the last translation.
 */
#include "HXFlickGestureRecognizer.h"

#include "platform/core/OBRegistry.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXWindow.h"

namespace {

class TFlickTarget : public OBObject {
public:
    int flicks = 0;
    GFPoint translation{};
    void flicked(HXFlickGestureRecognizer* r) {
        if (r->state() != UXGestureRecognizerStateEnded) return;
        ++flicks;
        translation = r->translationInView(r->view());
    }
};

class HXFlickGestureRecognizerTest : public UXToolkitTest {
protected:
    void SetUp() override {
        // The static's initializer runs once per process, so later tests do not register the class
        // again.
        static bool once = [] {
            OBRegistry::shared().def<TFlickTarget, OBObject>("TFlickTarget").exposed("flicked:", &TFlickTarget::flicked);
            return true;
        }();
        (void)once;
        window = makeVisibleWindow({400, 400});
        flick = HXFlickGestureRecognizer::makeWithTarget_action(target.get(), obSel("flicked:"));
        window->addGestureRecognizer(flick.get());
        driver = UXTouchDriver::driverForWindow(window.get());
    }
    Ref<TFlickTarget> target = adopt(new TFlickTarget());
    Ref<UXWindow> window;
    Ref<HXFlickGestureRecognizer> flick;
    Ref<UXTouchDriver> driver;
};

// Far enough and quick enough is a flick; too short, held too long or with two fingers is not.
TEST_F(HXFlickGestureRecognizerTest, OnlyQuickLongStrokesFlick) {
    struct Case { GFPoint by; double duration; bool flicks; };
    // The strokes of 30 and 40 points pass the 25-point minimum in time; 20 points is too short,
    // and 0.2 s is over the 0.15 s limit.
    for (Case c : {Case{{30, 0}, 0.1, true}, Case{{0, -40}, 0.12, true}, Case{{20, 0}, 0.1, false}, Case{{30, 0}, 0.2, false}}) {
        target->flicks = 0;
        driver->swipe({200, 200}, c.by, c.duration, 4);
        // Waiting longer than the 0.15 s timer keeps one case from running into the next.
        driver->wait(0.3);
        EXPECT_EQ(target->flicks, c.flicks ? 1 : 0) << c.by.x << "," << c.by.y << " in " << c.duration;
        if (c.flicks) {
            EXPECT_EQ(target->translation, c.by);
        }
    }
    target->flicks = 0;
    driver->tapWithFingers({{100, 100}, {150, 100}});
    driver->wait(0.3);
    EXPECT_EQ(target->flicks, 0);
}

}  // namespace
