/*
 * Drives the slider in a visible window, partly through direct calls and partly with a simulated
 * finger, and checks its speed steps, scaling, thumb shift and empty ranges. A small delegate
 * records the speeds and taps it is told of. Expected numbers follow from the fixture's frame, 300
 * wide at y 200, and the default vertical range of 220.
 */
#include "app/mediacore/tables/VXCustomSlider.h"

#include "platform/core/OBRuntime.h"
#include "platform/system/PSDeviceModelScope.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"

#include <cmath>
#include <limits>

namespace {
// Exposes just the speed and tap messages. The slider asks the runtime whether its delegate
// responds, so an override that is not exposed here would not be called.
class TSliderDelegate : public OBObject, public VXCustomSliderDelegate {
public:
    static Ref<TSliderDelegate> make() {
        // The static initialiser runs once for the whole program, so later delegates do not
        // register the class a second time.
        static bool once = [] {
            using D = TSliderDelegate;
            OBRegistry::shared()
                .def<D, OBObject>("TSliderDelegate")
                .adopts("VXCustomSliderDelegate")
                .exposed("fineScrubSpeedChanged:", &D::fineScrubSpeedChanged)
                .exposed("tapped:atLocation:", &D::tapped_atLocation);
            return true;
        }();
        (void)once;
        return adopt(new TSliderDelegate());
    }
    void fineScrubSpeedChanged(VXCustomSlider* s) override { speeds.push_back(s->speed()); }
    void tapped_atLocation(VXCustomSlider*, GFPoint) override { ++taps; }
    std::vector<int32_t> speeds;
    int taps = 0;
};
}  // namespace

class VXCustomSliderTest : public UXToolkitTest {
protected:
    void SetUp() override {
        window = makeVisibleWindow({320, 480});
        slider->setFrame({{10, 200}, {300, 40}});
        slider->setValue(0.5f);
        slider->setFineScrubbing(true);
        slider->setDelegate(delegate.get());
        window->addSubview(slider.get());
        window->layoutIfNeeded();
    }
    // Converts to window coordinates, which is what the touch driver for the window works in. It
    // reads the current value, so a result from before a move is out of date after it.
    GFPoint thumbCentre() {
        GFRect t = slider->thumbRectForBounds_trackRect_value(slider->bounds(), slider->trackRectForBounds(slider->bounds()), slider->value());
        return slider->convertPoint_toView({GFRectGetMidX(t), GFRectGetMidY(t)}, nullptr);
    }
    Ref<UXWindow> window;
    Ref<VXCustomSlider> slider = VXCustomSlider::make();
    Ref<TSliderDelegate> delegate = TSliderDelegate::make();
};

TEST_F(VXCustomSliderTest, SpeedStepsFollowTheFactor) {
    struct Case { double factor; int32_t speed; };
    // Values on and just above each boundary show which step owns it. The slider starts at step 0,
    // so the first two cases send nothing, and neither do the two repeats of 0.2 at the end.
    const Case cases[] = {{1, 0}, {0.76, 0}, {0.75, 1}, {0.36, 1}, {0.35, 2}, {0.11, 2}, {0.1, 3}, {0.09, 3},
                          {std::numeric_limits<double>::quiet_NaN(), 0}, {0.2, 2}, {0.2, 2}};
    for (const Case& c : cases) {
        slider->updateFactor(c.factor);
        EXPECT_EQ(slider->speed(), c.speed) << c.factor;
    }
    EXPECT_EQ(delegate->speeds, (std::vector<int32_t>{1, 2, 3, 0, 2}));  // each change told once
}

TEST_F(VXCustomSliderTest, MovingAwayFromTheTrackSlowsTheScrub) {
    PSDeviceModelScope phone(PSDeviceModel::phone());
    Ref<UXTouchDriver> finger = UXTouchDriver::driverForWindow(window.get());
    const GFPoint start = thumbCentre();
    size_t f = finger->touchDown(start);
    ASSERT_TRUE(slider->isTracking());
    // Subtracting 200, the slider's y in the window, turns the window point into the slider's
    // coordinates. Then 110 of 220 points gives 0.5, and 400 is held to the range and ends at the
    // slowest factor.
    EXPECT_FLOAT_EQ(slider->_scaleForVerticalPosition(start.y - 200 + 110), 0.5f);
    EXPECT_FLOAT_EQ(slider->_scaleForVerticalPosition(start.y - 200 + 400), 0.09f);
    // Upward, 110 points away: half speed and no pull toward the finger.
    const float before = slider->value();
    finger->touchMove(f, {start.x + 30, start.y - 110});
    EXPECT_EQ(slider->speed(), 1);
    const GFRect track = slider->trackRectForBounds(slider->bounds());
    EXPECT_NEAR(slider->value(), before + 0.5 * 30 / track.size.width, 1e-5);
    // At 300 points the finger is past the whole range, so the factor is 0.09 and the step 3.
    finger->touchMove(f, {start.x + 30, start.y - 300});
    EXPECT_EQ(slider->speed(), 3);
    finger->touchUp(f);

    {
        PSDeviceModelScope tablet(PSDeviceModel::tablet());
        // The inner scope replaces the phone model. The starting point of the drag above is still
        // stored, so 15 points are measured from it.
        EXPECT_FLOAT_EQ(slider->_scaleForVerticalPosition(start.y - 200 + 15), 1.0f);  // the tablet's dead zone
    }
    // The slider is 300 wide and its value is near the middle, so x 295 is far from the thumb. The
    // superclass refuses to track there, and that counts as a tap.
    finger->tap(slider->convertPoint_toView({295, 20}, nullptr));  // the track, away from the thumb
    EXPECT_EQ(delegate->taps, 1);
}

TEST_F(VXCustomSliderTest, ThumbOffsets) {
    slider->setOffset({10, 3});
    const GFRect track = slider->trackRectForBounds(slider->bounds());
    struct Case { float max, value; GFFloat shift; };
    // The full offset applies at the two ends, with opposite signs, and vanishes at half the
    // maximum. The vertical shift is 3 in all cases.
    for (const Case& c : {Case{1, 1, 10}, Case{1, 0, -10}, Case{1, 0.5f, 0}}) {
        slider->setMaximumValue(c.max);
        slider->setOffset({0, 0});
        const GFRect plain = slider->thumbRectForBounds_trackRect_value(slider->bounds(), track, c.value);
        slider->setOffset({10, 3});
        const GFRect moved = slider->thumbRectForBounds_trackRect_value(slider->bounds(), track, c.value);
        EXPECT_DOUBLE_EQ(moved.origin.x - plain.origin.x, c.shift) << c.value;
        EXPECT_DOUBLE_EQ(moved.origin.y - plain.origin.y, 3);
    }
    slider->setMinimumValue(0);
    slider->setMaximumValue(0);
    // With a maximum of 0 the thumb's x is the offset itself, not a shift from the plain position.
    EXPECT_DOUBLE_EQ(slider->thumbRectForBounds_trackRect_value(slider->bounds(), track, 0).origin.x, 10);
}

TEST_F(VXCustomSliderTest, NoTrackOrNoRangeKeepsTheValue) {
    Ref<UXTouchDriver> finger = UXTouchDriver::driverForWindow(window.get());
    // Equal limits leave a range of 0, so the move below, sideways and down, must skip both the
    // scrub and the pull.
    slider->setMinimumValue(0.5f);
    slider->setMaximumValue(0.5f);
    const GFPoint start = thumbCentre();
    size_t f = finger->touchDown(start);
    finger->touchMove(f, {start.x + 40, start.y + 50});
    EXPECT_FLOAT_EQ(slider->value(), 0.5f);
    EXPECT_TRUE(std::isfinite(slider->value()));
    finger->touchUp(f);
    // Both scales fall back to 1 here instead of dividing by a range that is empty or negative.
    slider->setFineScrubbingVerticalRange(0);
    EXPECT_FLOAT_EQ(slider->_scaleForVerticalPosition(100), 1.0f);
    EXPECT_FLOAT_EQ(slider->_scaleForIdealValueForVerticalPosition(100), 1.0f);
}
