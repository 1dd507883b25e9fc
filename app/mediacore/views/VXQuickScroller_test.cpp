/*
 * Drives the scroller with simulated touches in a window and checks the values its listener
 * receives, then checks the cached dots and the track. The listener records the control's value at
 * the moment of each event, which matters because the control resets it to -1 when the touch ends.
 */
#include "app/mediacore/views/VXQuickScroller.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"

namespace {
class TScrollValues : public OBObject {
public:
    std::vector<float> values;
    // The cast relies on the listener being attached to scrollers only, as SetUp does.
    void changed(OBObject* sender) { values.push_back(static_cast<VXQuickScroller*>(sender)->value()); }
};
}  // namespace

class VXQuickScrollerTest : public UXToolkitTest {
protected:
    void SetUp() override {
        // SetUp runs before every test, but the static initialiser registers the listener class
        // just once per process.
        static bool once = [] {
            OBRegistry::shared().def<TScrollValues, OBObject>("TScrollValues").exposed("changed:", &TScrollValues::changed);
            return true;
        }();
        (void)once;
        window = makeVisibleWindow({320, 480});
        scroller = UXView::makeWithFrame<VXQuickScroller>({{280, 40}, {30, 240}});
        scroller->addTarget_action_forControlEvents(listener.get(), OB_SEL("changed:"), UXControlEventValueChanged);
        window->addSubview(scroller.get());
        commit();
    }
    Ref<UXWindow> window;
    Ref<VXQuickScroller> scroller;
    Ref<TScrollValues> listener = make<TScrollValues>();
};

TEST_F(VXQuickScrollerTest, TouchHeightMapsToAValueWithTheEndsTwentyPointsDeep) {
    EXPECT_FLOAT_EQ(scroller->value(), 0);
    Ref<UXTouchDriver> finger = UXTouchDriver::driverForWindow(window.get());
    // These are window positions, and the scroller starts at 40. So 160 is 120 inside it, and (120
    // - 20) / 200 = 0.5; 45 and 275 fall in the end zones and are clamped.
    const std::pair<GFFloat, float> cases[] = {{45, 0}, {60, 0}, {160, 0.5f}, {260, 1}, {275, 1}};
    for (auto [y, expected] : cases) {
        listener->values.clear();
        size_t f = finger->touchDown({295, y});
        EXPECT_FALSE(scroller->background()->isHidden());
        ASSERT_EQ(listener->values.size(), 1u) << y;
        EXPECT_FLOAT_EQ(listener->values[0], expected) << y;
        finger->touchUp(f);
        EXPECT_FLOAT_EQ(scroller->value(), -1);
        EXPECT_TRUE(scroller->background()->isHidden());
        EXPECT_EQ(listener->values.size(), 1u);  // the end sends nothing
    }
    size_t f = finger->touchDown({295, 60});
    finger->touchMove(f, {295, 160});
    // Only the move can have produced this value, as the touch began at the 0 end.
    EXPECT_FLOAT_EQ(listener->values.back(), 0.5f);
    finger->touchUp(f);
}

TEST_F(VXQuickScrollerTest, DotsAreDrawnOncePerSizeAndTheTrackStretches) {
    EXPECT_EQ(VXQuickScroller::foregroundForSize({0, 100}), nullptr);
    Ref<UXImage> dots = VXQuickScroller::foregroundForSize({30, 240});
    ASSERT_TRUE(dots);
    EXPECT_EQ(dots->size(), (GFSize{30, 240}));
    EXPECT_EQ(VXQuickScroller::foregroundForSize({30, 240}), dots);
    // A different height is a different cache key, so it gets its own drawing.
    EXPECT_NE(VXQuickScroller::foregroundForSize({30, 200}), dots);
    scroller->layoutIfNeeded();
    // The scroller's bounds are 30 by 240, the size requested above, so layout finds the same
    // cached image.
    EXPECT_EQ(scroller->foreground()->image(), dots);
    EXPECT_EQ(scroller->background()->frame(), (GFRect{{5, 6}, {23, 228}}));
    Ref<UXImage> track = VXQuickScroller::backgroundForSize({1, 1});
    ASSERT_TRUE(track);
    EXPECT_DOUBLE_EQ(track->capInsets().top, 13);
}
