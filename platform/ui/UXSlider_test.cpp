/*
 * Drives a slider in a visible window with simulated pans and checks the value, the actions sent
 * and the geometry, then renders one to pixels. The fixture's target records the slider's value at
 * each action, so the tests can check both how many were sent and what they carried. The later
 * tests make sliders of their own, whose geometry they ask for directly.
 */
#include "platform/ui/UXSlider.h"

#include "platform/draw/GFContext.h"
#include "platform/draw/GFImage.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"

#include <cmath>

namespace {

class TSliderTarget : public OBObject {
public:
    std::vector<float> values;
    void changed(UXSlider* s) { values.push_back(s->value()); }
};

class UXSliderTest : public UXToolkitTest {
protected:
    void SetUp() override {
        // SetUp runs before each test, but the static's initialiser runs once in the process, so
        // the target class is registered a single time.
        static bool once = [] {
            OBRegistry::shared().def<TSliderTarget, OBObject>("TSliderTarget").exposed("changed:", &TSliderTarget::changed);
            return true;
        }();
        (void)once;
        window = makeVisibleWindow({320, 480});
        // The track starts at window x 20 and the thumb's centre at 34; the pans at y 215 run
        // along the slider's middle.
        slider = UXSlider::make({{20, 200}, {200, 31}});
        window->addSubview(slider.get());
        target = adopt(new TSliderTarget());
        slider->addTarget_action_forControlEvents(target.get(), obSel("changed:"), UXControlEventValueChanged);
        driver = UXTouchDriver::driverForWindow(window.get());
    }
    Ref<UXWindow> window;
    Ref<UXSlider> slider;
    Ref<TSliderTarget> target;
    Ref<UXTouchDriver> driver;
};

}  // namespace

TEST_F(UXSliderTest, TracksFromTheThumbOnly) {
    // The thumb (28 wide) starts at the track's left end; its centre travels 172 points.
    driver->pan({180, 215}, {100, 215});
    // The pan began at 160 in the slider's own coordinates, far beyond the thumb's touch area,
    // which ends at 28 + 10 = 38.
    EXPECT_FLOAT_EQ(slider->value(), 0);
    EXPECT_TRUE(target->values.empty());

    driver->pan({34, 215}, {120, 215}, 0.3, 4);
    // From 34 to 120 the finger moves 86 of the 172 points of travel, which is half the range.
    EXPECT_FLOAT_EQ(slider->value(), 86.0f / 172);
    EXPECT_EQ(target->values.size(), 4u);
    EXPECT_DOUBLE_EQ(slider->thumbRectForBounds_trackRect_value(slider->bounds(), slider->trackRectForBounds(slider->bounds()), 1).origin.x, 172);
}

TEST_F(UXSliderTest, ANonContinuousSliderSendsOnceWhenLifted) {
    slider->setContinuous(false);
    // 300 lies past the slider's right edge at 220, so the value is held at 1.
    driver->pan({34, 215}, {300, 215});
    EXPECT_FLOAT_EQ(slider->value(), 1);
    EXPECT_EQ(target->values, std::vector<float>{1});
}

TEST_F(UXSliderTest, ValuesStayInTheRangeAndNaNIsRefused) {
    slider->setMaximumValue(10);
    slider->setValue(12);
    EXPECT_FLOAT_EQ(slider->value(), 10);
    slider->setValue(NAN);
    EXPECT_FLOAT_EQ(slider->value(), 10);
}

// Track images give the track its height; the end images take their widths off it.
TEST_F(UXSliderTest, TrackAndEndImages) {
    // Makes a blank image at scale 1; only its size matters to these checks.
    auto image = [](GFSize size) { return UXImage::imageWithGFImage(GFImage::makeByDrawing(size, 1, false, [](GFContext&) {})); };
    Ref<UXSlider> s = UXSlider::make({{0, 0}, {200, 30}});
    s->setMinimumTrackImage_forState(image({4, 6}), UXControlStateNormal);
    s->setMaximumTrackImage_forState(image({4, 6}), UXControlStateNormal);
    s->setMinimumValueImage(image({10, 10}));
    s->setMaximumValueImage(image({20, 10}));
    // The width is 200 - 10 - 20 = 170, and the 6 point height is centred at (30 - 6) / 2 = 12.
    EXPECT_EQ(s->trackRectForBounds(s->bounds()), (GFRect{{10, 12}, {170, 6}}));
    // The image views get their images and hidden flags during layout, so it has to run before
    // they are counted.
    s->layoutIfNeeded();
    size_t shown = 0;
    for (const Ref<UXView>& v : s->subviews())
        if (auto* iv = dynamic_cast<UXImageView*>(v.get()); iv && !iv->isHidden() && iv->image()) ++shown;
    EXPECT_EQ(shown, 4u);  // two track halves and two ends; the thumb has no image
    EXPECT_TRUE(s->minimumTrackImageForState(UXControlStateHighlighted));  // falls back to normal
    s->setMaximumValueImage(nullptr);
    EXPECT_EQ(s->trackRectForBounds(s->bounds()).size.width, 190);
}

// The drawn thumb is white; on a white row its edge still shows where it stands.
TEST_F(UXSliderTest, TheDrawnThumbShowsOnAWhiteBackground) {
    Ref<UXView> row = UXView::make({{0, 0}, {200, 44}});
    row->setBackgroundColor(UXColor::whiteColor());
    Ref<UXSlider> s = UXSlider::make({{0, 0}, {200, 44}});
    s->setValue(0.5);
    row->addSubview(s.get());
    row->layoutIfNeeded();
    Ref<GFContext> c = GFContext::makeBitmap(GFSize{200, 44}, 1, GFBitmapFormat::RGBA, true);
    row->layer()->renderInContext(c.get());
    // Across the thumb's middle, clear of the track: something darker than the white row marks its edges.
    const GFRect thumb = s->thumbRectForBounds_trackRect_value(s->bounds(), s->trackRectForBounds(s->bounds()), s->value());
    // The 28 point thumb sits at y 8 in the 44 point row, so this scans pixel row 12, well above
    // the track at 21 to 23.
    const size_t y = size_t(GFRectGetMinY(thumb) + 4);
    size_t marked = 0;
    // Plain white reads 255 and is not counted; the thumb's left and right edges should each give
    // at least one darker pixel.
    for (size_t x = 0; x < 200; ++x) marked += c->pixelAt(x, y).red < 235;
    EXPECT_GE(marked, 2u) << "the white thumb vanishes on the white row";
}
