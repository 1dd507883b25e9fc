/*
 * Checks the touch area first by asking the button about single points, then with driven taps in a
 * window, and last the title colour across tint changes. The tap test registers its counting
 * target with the runtime once per process.
 */
#include "app/mediacore/views/VXTouchInsetsButton.h"

#include "platform/core/OBBoxing.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"

namespace {
class TInsetsTaps : public OBObject {
public:
    int taps = 0;
    void tapped(OBObject*) { ++taps; }
};
}  // namespace

class VXTouchInsetsButtonTest : public UXToolkitTest {};

TEST_F(VXTouchInsetsButtonTest, TouchAreaIsTheBoundsLessTheInsets) {
    Ref<VXTouchInsetsButton> b = VXTouchInsetsButton::make({{0, 0}, {20, 20}});
    struct Case { GFEdgeInsets insets; GFPoint point; bool inside; };
    const Case cases[] = {
        {{0, 0, 0, 0}, {10, 10}, true},   {{0, 0, 0, 0}, {-1, 10}, false},
        {{-10, -10, -10, -10}, {-9, -9}, true}, {{-10, -10, -10, -10}, {29, 29}, true},
        {{-10, -10, -10, -10}, {31, 10}, false}, {{5, 5, 5, 5}, {3, 10}, false},
        {{5, 5, 5, 5}, {10, 10}, true},   {{0, 8, 0, 0}, {7, 10}, false},
    };
    // One button serves all cases, so new insets have to take effect at the next hit test.
    for (const Case& c : cases) {
        b->setTouchInsets(c.insets);
        EXPECT_EQ(b->pointInside_withEvent(c.point, nullptr), c.inside) << c.point.x << "," << c.point.y;
    }
    // Four different values show the order top, left, bottom, right: the origin becomes (2, 1),
    // the width 20 - 2 - 4 = 14 and the height 20 - 1 - 3 = 16.
    b->setTouchInsets({1, 2, 3, 4});
    EXPECT_EQ(obValueForKey(b.get(), "touchInsets"), obBox(GFEdgeInsets{1, 2, 3, 4}));
    EXPECT_EQ(b->touchRect(), (GFRect{{2, 1}, {14, 16}}));
}

TEST_F(VXTouchInsetsButtonTest, AFingerJustOutsideStillTapsWithNegativeInsets) {
    static bool once = [] {
        OBRegistry::shared().def<TInsetsTaps, OBObject>("TInsetsTaps").exposed("tapped:", &TInsetsTaps::tapped);
        return true;
    }();
    (void)once;
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
    Ref<VXTouchInsetsButton> b = VXTouchInsetsButton::make({{100, 100}, {20, 20}});
    Ref<TInsetsTaps> target = make<TInsetsTaps>();
    b->addTarget_action_forControlEvents(target.get(), OB_SEL("tapped:"), UXControlEventTouchUpInside);
    window->addSubview(b.get());
    commit();
    Ref<UXTouchDriver> driver = UXTouchDriver::driverForWindow(window.get());
    // The point is 5 points outside the button's corner at (100, 100). It misses without insets;
    // insets of -12 move the touch corner to (88, 88), and the same tap hits.
    driver->tap({95, 95});
    EXPECT_EQ(target->taps, 0);
    b->setTouchInsets({-12, -12, -12, -12});
    driver->tap({95, 95});
    EXPECT_EQ(target->taps, 1);
}

TEST_F(VXTouchInsetsButtonTest, TitleFollowsTheTintUnlessTold) {
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
    Ref<VXTouchInsetsButton> b = VXTouchInsetsButton::make({{0, 0}, {60, 30}});
    window->addSubview(b.get());
    b->setTintColor(UXColor::redColor());
    EXPECT_TRUE(b->titleColorForState(UXControlStateNormal)->isEqual(UXColor::redColor().get()));
    b->setTitleDoesNotFollowTintColor(true);
    b->setTintColor(UXColor::blueColor());
    // Still red from the first tint: the flag stops later changes but does not reset the colour.
    EXPECT_TRUE(b->titleColorForState(UXControlStateNormal)->isEqual(UXColor::redColor().get()));
}
