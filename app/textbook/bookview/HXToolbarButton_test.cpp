/*
 * Taps a padded button at points on both sides of each edge of its touch area and counts the
 * actions that reach a target, so the hit test is checked through real touch delivery.
 */
#include "HXToolbarButton.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"

namespace {
class TToolbarTaps : public OBObject {
public:
    int taps = 0;
    void tapped(OBObject*) { ++taps; }
};
}  // namespace

class HXToolbarButtonTest : public UXToolkitTest {};

TEST_F(HXToolbarButtonTest, TouchesReachPastTheBoundsByThePadding) {
    // The static initialiser registers the target class a single time, even if the test body runs
    // again in the same process.
    static bool once = [] {
        OBRegistry::shared().def<TToolbarTaps, OBObject>("TToolbarTaps").exposed("tapped:", &TToolbarTaps::tapped);
        return true;
    }();
    (void)once;
    Ref<UXWindow> window = makeVisibleWindow({320, 200});
    // 30 by 30 at (100, 50), padded 10 above and below, 24 to the left, 12 to the right.
    Ref<HXToolbarButton> button = HXToolbarButton::make({{100, 50}, {30, 30}});
    button->setTouchPadding({10, 24, 10, 12});
    Ref<TToolbarTaps> target = make<TToolbarTaps>();
    button->addTarget_action_forControlEvents(target.get(), OB_SEL("tapped:"), UXControlEventTouchUpInside);
    window->addSubview(button.get());
    commit();
    Ref<UXTouchDriver> driver = UXTouchDriver::driverForWindow(window.get());
    struct Case { GFPoint point; bool taps; };
    // The touch area runs from x 76 to 142 and y 40 to 90. After the centre point, the cases pair
    // a point 1 inside each edge with one 1 outside it.
    const Case cases[] = {
        {{115, 65}, true},  {{77, 65}, true},  {{75, 65}, false}, {{141, 65}, true}, {{143, 65}, false},
        {{115, 41}, true},  {{115, 39}, false}, {{115, 89}, true}, {{115, 91}, false},
    };
    for (const Case& c : cases) {
        const int before = target->taps;
        driver->tap(c.point);
        driver->wait(1);  // keeps the taps apart, so none counts as a double tap
        EXPECT_EQ(target->taps - before, c.taps ? 1 : 0) << c.point.x << "," << c.point.y;
    }
}
