/*
 * Drives synthetic swipes through a window and counts the actions a recogniser sends to its
 * target. The strokes cover allowed and disallowed directions, a slanted one, a slow one and a
 * short one.
 */
#include "platform/ui/UXSwipeGestureRecognizer.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouch.h"
#include "platform/ui/UXTouchDriver.h"

namespace {

class TSwipeTarget : public OBObject {
public:
    int swipes = 0;
    void swiped(UXSwipeGestureRecognizer*) { ++swipes; }
};

}  // namespace

class UXSwipeGestureRecognizerTest : public UXToolkitTest {};

TEST_F(UXSwipeGestureRecognizerTest, RecognizesQuickStrokesInItsDirectionsOnly) {
    static bool once = [] {
        OBRegistry::shared().def<TSwipeTarget, OBObject>("TSwipeTarget").exposed("swiped:", &TSwipeTarget::swiped);
        return true;
    }();
    (void)once;
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
    Ref<TSwipeTarget> target = adopt(new TSwipeTarget());
    Ref<UXSwipeGestureRecognizer> swipe =
        UXGestureRecognizer::makeWithTarget_action<UXSwipeGestureRecognizer>(target.get(), obSel("swiped:"));
    swipe->setDirection(UXSwipeGestureRecognizerDirectionLeft | UXSwipeGestureRecognizerDirectionDown);
    window->addGestureRecognizer(swipe.get());
    Ref<UXTouchDriver> driver = UXTouchDriver::driverForWindow(window.get());
    // With left and down allowed, (-100, -80) fails because 80 across is more than half of 100
    // along. The 1.5 second stroke outlasts maximumDuration, and 30 points stay below
    // minimumDistance.
    struct Case {
        GFPoint by;
        double duration;
        int swipes;
    } cases[] = {{{-100, 0}, 0.1, 1}, {{0, 100}, 0.1, 1}, {{100, 0}, 0.1, 0}, {{-100, -80}, 0.1, 0}, {{-100, 0}, 1.5, 0},
                 {{-30, 0}, 0.1, 0}};
    for (const auto& c : cases) {
        // The target and recogniser are shared by the cases, so the count starts again for each.
        target->swipes = 0;
        driver->swipe({160, 240}, c.by, c.duration);
        EXPECT_EQ(target->swipes, c.swipes) << c.by.x << ", " << c.by.y << " in " << c.duration;
        driver->wait(1);
    }
}
