/*
 * Drives a slider in a 320 by 480 window with a simulated finger and checks what it shows, what
 * value it holds and what its delegate hears. SetUp leaves it half way through a 600 s medium, so
 * expected numbers often derive from 600 s, a start value of 0.5 and the width of the track.
 * Touches are given in window coordinates, mostly as offsets from the thumb's centre, and a
 * recording delegate collects counts, seconds and speeds. Drags that should take effect open with
 * a move of 13 points or more, because the slider ignores one of 11.
 */
#include "app/textbook/widgets/media/HXWDetailSlider.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTimer.h"
#include "platform/system/PSDeviceModelScope.h"
#include "platform/draw/GFImage.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

class TDetailSliderDelegate : public OBObject, public HXWDetailSliderDelegate {
public:
    static Ref<TDetailSliderDelegate> make() {
        // The static's initialiser registers the class once per process, however many fixtures
        // call make(), and does so before the first object exists. Each callback is exposed by its
        // selector, since the slider's tell() takes a selector.
        static bool once = [] {
            using D = TDetailSliderDelegate;
            OBRegistry::shared()
                .def<D, OBObject>("TDetailSliderDelegate")
                .adopts("HXWDetailSliderDelegate")
                .exposed("detailSliderTrackingDidBegin:", &D::detailSliderTrackingDidBegin)
                .exposed("detailSliderTrackingDidEnd:", &D::detailSliderTrackingDidEnd)
                .exposed("detailSliderTrackingDidCancel:", &D::detailSliderTrackingDidCancel)
                .exposed("detailSlider:didChangeValue:", &D::detailSlider_didChangeValue)
                .exposed("detailSlider:didChangeScrubSpeed:", &D::detailSlider_didChangeScrubSpeed);
            return true;
        }();
        (void)once;
        return adopt(new TDetailSliderDelegate());
    }
    void detailSliderTrackingDidBegin(HXWDetailSlider*) override { ++began; }
    void detailSliderTrackingDidEnd(HXWDetailSlider*) override { ++ended; }
    void detailSliderTrackingDidCancel(HXWDetailSlider*) override { ++cancelled; }
    void detailSlider_didChangeValue(HXWDetailSlider*, float seconds) override { commits.push_back(seconds); }
    void detailSlider_didChangeScrubSpeed(HXWDetailSlider*, int64_t speed) override { speeds.push_back(speed); }
    int began = 0, ended = 0, cancelled = 0;
    std::vector<float> commits;
    std::vector<int64_t> speeds;
};

}  // namespace

class HXWDetailSliderTest : public UXToolkitTest {
protected:
    void SetUp() override {
        window = makeVisibleWindow({320, 480});
        slider = HXWDetailSlider::make({{10, 200}, {300, HXWDetailSlider::defaultHeight()}}, 2);
        slider->setDelegate(delegate.get());
        window->addSubview(slider.get());
        slider->setDuration(600);
        slider->setValue_animated(300, false);
        window->layoutIfNeeded();
        finger = UXTouchDriver::driverForWindow(window.get());
    }
    GFPoint thumbCentre() const {
        // Lays out first so that pending changes of time or labels are in the frame. The hit frame
        // grows the thumb equally on every side, so both share one centre.
        slider->layoutIfNeeded();
        const GFRect hit = slider->_thumbHitFrame();
        return slider->convertPoint_toView({GFRectGetMidX(hit), GFRectGetMidY(hit)}, nullptr);
    }
    // Turns points into value: a drag of d points at full speed changes the value by d /
    // trackWidth(). The track sits between the time labels, so its width is read rather than taken
    // as 300.
    GFFloat trackWidth() const { return slider->trackRectForBounds(slider->bounds()).size.width; }

    PSDeviceModelScope phone{PSDeviceModel::phone()};
    Ref<UXWindow> window;
    Ref<HXWDetailSlider> slider;
    // The slider holds its delegate weakly, so this reference keeps it alive. The fixture is built
    // anew for each test, so the counts start at 0.
    Ref<TDetailSliderDelegate> delegate = TDetailSliderDelegate::make();
    Ref<UXTouchDriver> finger;
};

TEST_F(HXWDetailSliderTest, TimeTexts) {
    struct Case { double seconds; int64_t labelStyle; const char* current; const char* inverse; };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Fractions are dropped, not rounded: 65.9 reads 1:05. Minutes take two columns, with a space
    // for a missing tens digit, and hours appear from 3600 on.
    const Case cases[] = {
        {5, 0, " 0:05", "- 0:05"},        {65.9, 0, " 1:05", "- 1:05"},       {3599, 0, "59:59", "-59:59"},
        {3600, 0, " 1:00:00", "- 1:00:00"}, {36005, 0, "10:00:05", "-10:00:05"},
        {nan, 0, "Unknown Duration", "Unknown Duration"},
        // Live media: within 30 s of the live edge the left reads unknown and the right "Live".
        {29, 1, " 0:29", "Live"},         {590, 1, "Unknown Duration", "- 9:50"},
    };
    for (const Case& c : cases) {
        // The same number means elapsed time to the first method and remaining time to the second.
        // With style 1 and 600 s, 590 elapsed is 10 s from the end and reads unknown, while 590
        // remaining reads 9:50 and 29 remaining reads Live.
        slider->setTimeLabelStyle(c.labelStyle);
        EXPECT_EQ(slider->_stringForCurrentTime(c.seconds), c.current) << c.seconds;
        EXPECT_EQ(slider->_stringForInverseCurrentTime(c.seconds), c.inverse) << c.seconds;
    }
}

TEST_F(HXWDetailSliderTest, DisplaysShowWholeSecondsElapsedAndRemaining) {
    // The remaining time is taken from the whole second: 600 - 65 = 535 reads 8:55, where 600 -
    // 65.7 = 534.3 would read 8:54. The value itself keeps the fraction.
    slider->setValue_animated(65.7f, false);
    EXPECT_DOUBLE_EQ(slider->currentTime(), 65);
    EXPECT_FLOAT_EQ(slider->value(), 65.7f / 600);
    EXPECT_EQ(slider->currentTimeLabel()->text(), " 1:05");
    EXPECT_EQ(slider->currentTimeInverseLabel()->text(), "- 8:55");
    // The track sits between the two displays.
    const GFRect track = slider->trackRectForBounds(slider->bounds());
    EXPECT_GE(track.origin.x, 20 + 2);
    EXPECT_DOUBLE_EQ(slider->currentTimeInverseLabel()->frame().origin.x, 300 - slider->trackInsetRight());
    slider->setHideRightNumericDisplay(true);
    EXPECT_EQ(slider->currentTimeInverseLabel(), nullptr);
}

TEST_F(HXWDetailSliderTest, ValuesAreFractionsOfTheDurationAndBadTimesCountAsZero) {
    struct Case { double seconds; float fraction; };
    const double inf = std::numeric_limits<double>::infinity();
    const GFFloat width = slider->bounds().size.width;
    // With a width of 300, half a point from the end is 599 s and snaps to 1, while two points is
    // 596 s and stays at about 0.9933. Infinity counts as 0 like NaN, not as a time past the end.
    const Case cases[] = {{150, 0.25f}, {-10, 0}, {900, 1}, {600 * (1 - 0.5 / width), 1}, {600 * (1 - 2 / width), float(1 - 2 / width)},
                          {std::numeric_limits<double>::quiet_NaN(), 0}, {inf, 0}};
    for (const Case& c : cases) {
        slider->setValue_animated(float(c.seconds), false);
        EXPECT_NEAR(slider->value(), c.fraction, 1e-6) << c.seconds;
    }
    slider->setDuration(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(slider->duration(), 0);
    EXPECT_EQ(slider->currentTime(), 0);
    slider->setDuration(inf);
    EXPECT_EQ(slider->duration(), 0);
}

TEST_F(HXWDetailSliderTest, ScrubScales) {
    // 300 wide over 600 s: the smallest scale is 0.05.
    EXPECT_FLOAT_EQ(slider->minScale(), 0.05f);
    // The finger goes down first because both scales measure from the height at which the touch
    // began; y0 is that height in the slider's coordinates.
    const size_t f = finger->touchDown(thumbCentre());
    const GFFloat y0 = slider->convertPoint_fromView(thumbCentre(), nullptr).y;
    struct Case { GFFloat distance; float scale; float pull; };
    // The scale is 1 - distance / 220 whatever the sign, but no less than 0.05: 220 would give 0
    // and 400 a negative number. The last two rows lie 5 and 10 percent into the 200 points
    // between 20 and 220, where the pull has already dropped to 0.31 and 0.13.
    const Case cases[] = {{0, 1, 1}, {20, 1 - 20.0f / 220, 1}, {-110, 0.5f, 0.02f}, {220, 0.05f, 0}, {400, 0.05f, 0},
                          {20 + 0.05f * 200, 1 - 30.0f / 220, 0.31f}, {20 + 0.1f * 200, 1 - 40.0f / 220, 0.13f}};
    for (const Case& c : cases) {
        EXPECT_NEAR(slider->_scaleForVerticalPosition(y0 + c.distance), c.scale, 1e-6) << c.distance;
        EXPECT_NEAR(slider->_scaleForIdealValueForVerticalPosition(y0 + c.distance), c.pull, 0.01) << c.distance;
    }
    finger->touchUp(f);
}

TEST_F(HXWDetailSliderTest, VerticalDistanceChoosesTheFourScrubSpeeds) {
    const GFPoint start = thumbCentre();
    const size_t f = finger->touchDown(start);
    ASSERT_TRUE(slider->isTracking());
    EXPECT_EQ(delegate->began, 1);
    struct Step { GFFloat dy; int64_t speed; };
    // The scales at these heights are 1, 0.727, 0.318, 0.05 and 0.818. x grows by 15 each time, so
    // the first step leaves the dead zone and the fine step has a known movement to measure.
    const Step steps[] = {{0, 0}, {-60, 1}, {-150, 2}, {-230, 3}, {-40, 0}};
    GFFloat x = start.x;
    for (const Step& s : steps) {
        x += 15;
        const float before = slider->value();
        finger->touchMove(f, {x, start.y + s.dy});
        EXPECT_EQ(slider->scrubValue(), s.speed) << s.dy;
        if (s.dy == -230) {
            EXPECT_EQ(slider->localizedScrubSpeedText(), "Fine Scrubbing");
            EXPECT_NEAR(slider->value() - before, 0.05 * 15 / trackWidth(), 1e-5);  // fine: the smallest scale
        }
    }
    finger->touchUp(f);
    // One entry per change, beginning with the 0 reported for the drag itself. The last step has
    // already returned to 0, so lifting adds nothing.
    EXPECT_EQ(delegate->speeds, (std::vector<int64_t>{0, 1, 2, 3, 0}));
    EXPECT_EQ(slider->scrubValue(), 0);
    EXPECT_FALSE(slider->isTracking());
    EXPECT_EQ(delegate->ended, 1);
}

TEST_F(HXWDetailSliderTest, ShortMediaIgnoresVerticalDistanceAndSmallDragsDoNotMove) {
    // 45 s is below the 60 s limit, so the 200 points of height, which would cut the scale to
    // about 0.09 in a longer medium, have no effect.
    slider->setDuration(45);
    slider->setValue_animated(20, false);
    const GFPoint start = thumbCentre();
    const float v0 = slider->value();
    const size_t f = finger->touchDown(start);
    finger->touchMove(f, {start.x + 11, start.y - 200});
    EXPECT_FLOAT_EQ(slider->value(), v0);  // still in the dead zone
    // The move of 11 was ignored but still became the previous point, so this one counts 31 - 11 =
    // 20 points and the thumb does not jump by the dead zone.
    finger->touchMove(f, {start.x + 31, start.y - 200});
    EXPECT_NEAR(slider->value(), v0 + 20 / trackWidth(), 1e-5);  // full speed from the previous point
    EXPECT_EQ(slider->scrubValue(), 0);
    finger->touchUp(f);
    EXPECT_EQ(delegate->speeds, std::vector<int64_t>{0});
}

TEST_F(HXWDetailSliderTest, ReturningToTheTrackPullsTheThumbUnderTheFinger) {
    const GFPoint start = thumbCentre();
    const size_t f = finger->touchDown(start);
    // At 150 points the scale is 0.318 and at 100 it is 0.545, so the thumb falls behind the
    // finger over these 60 points.
    finger->touchMove(f, {start.x + 13, start.y + 150});  // away below, slowly
    finger->touchMove(f, {start.x + 60, start.y + 100});
    finger->touchMove(f, {start.x + 60, start.y + 40});
    EXPECT_LT(slider->value(), 0.5 + 60 / trackWidth() - 0.01);  // far from the track the finger leads
    // This move has no sideways part, so the thumb gets under the finger through the pull alone,
    // which is full within 20 points of the starting height.
    finger->touchMove(f, {start.x + 60, start.y + 5});  // back at the starting height
    const GFPoint thumb = thumbCentre();
    EXPECT_NEAR(thumb.x, start.x + 60, 1.5);
    finger->touchUp(f);
}

TEST_F(HXWDetailSliderTest, CommitsAreThrottledByDistance) {
    const GFPoint start = thumbCentre();
    const size_t f = finger->touchDown(start);
    finger->touchMove(f, {start.x + 13, start.y});  // the first commit point
    ASSERT_EQ(delegate->commits.size(), 1u);
    finger->touchMove(f, {start.x + 18, start.y});  // 5 points on: no commit
    finger->touchMove(f, {start.x + 20, start.y + 3});
    EXPECT_EQ(delegate->commits.size(), 1u);
    finger->touchMove(f, {start.x + 22, start.y});  // past 8: commits
    ASSERT_EQ(delegate->commits.size(), 2u);
    EXPECT_NEAR(delegate->commits.back(), slider->value() * 600, 1e-3);
    finger->touchMove(f, {start.x + 24, start.y});
    EXPECT_EQ(delegate->commits.size(), 2u);  // each commit point allows one commit
    finger->touchUp(f);
    EXPECT_EQ(delegate->commits.size(), 2u);  // lifted 2 points from the last commit point

    // Lifting more than 3 points from the last commit point sends the last value.
    const GFPoint again = thumbCentre();
    const size_t g = finger->touchDown(again);
    finger->touchMove(g, {again.x + 20, again.y});
    // Counted after the 20-point move, which commits as the first one past the dead zone. The next
    // 5 points are under 8, so the move is held back, but over 3, so the lift sends it.
    const size_t before = delegate->commits.size();
    finger->touchMove(g, {again.x + 25, again.y});
    EXPECT_EQ(delegate->commits.size(), before);
    finger->touchUp(g);
    ASSERT_EQ(delegate->commits.size(), before + 1);
    EXPECT_NEAR(delegate->commits.back(), slider->value() * 600, 1e-3);
}

TEST_F(HXWDetailSliderTest, OnlyTouchesNearTheThumbReachTheSlider) {
    const GFPoint centre = thumbCentre();
    const GFRect thumb = slider->convertRect_toView(GFRectInset(slider->_thumbHitFrame(), 15, 15), nullptr);
    const GFPoint outside{GFRectGetMaxX(thumb) + 16, centre.y};
    EXPECT_NE(window->hitTest_withEvent(outside, nullptr), slider.get());
    EXPECT_EQ(window->hitTest_withEvent({GFRectGetMaxX(thumb) + 14, centre.y}, nullptr), slider.get());
    // The pan crosses the thumb on its way left, yet nothing moves: where the touch lands decides,
    // not where it passes.
    finger->pan(outside, {outside.x - 100, outside.y});
    EXPECT_FLOAT_EQ(slider->value(), 0.5f);
    EXPECT_EQ(delegate->began, 0);

    // A new time moves the thumb before the next touch, laid out or not.
    slider->setValue_animated(60, false);
    // The thumb is computed from the value here because thumbCentre() would lay the slider out and
    // so hide a hit test that relied on an old frame.
    const GFRect b = slider->bounds();
    const GFRect moved = slider->thumbRectForBounds_trackRect_value(b, slider->trackRectForBounds(b), slider->value());
    const GFPoint there = slider->convertPoint_toView({GFRectGetMidX(moved), GFRectGetMidY(moved)}, nullptr);
    EXPECT_EQ(window->hitTest_withEvent(there, nullptr), slider.get());
}

// Touch zones about the thumb, as offsets from the thumb's frame: 15 points every way reach the slider, also above
// and below its bounds, and past that nothing of it does.
TEST_F(HXWDetailSliderTest, TheThumbsTouchZone) {
    slider->layoutIfNeeded();
    const GFRect thumb = slider->convertRect_toView(GFRectInset(slider->_thumbHitFrame(), 15, 15), nullptr);
    const GFRect bounds = slider->convertRect_toView(slider->bounds(), nullptr);
    ASSERT_LT(GFRectGetMinY(thumb) - 15, GFRectGetMinY(bounds)) << "the zone reaches above the slider";
    const GFFloat x0 = GFRectGetMinX(thumb), x1 = GFRectGetMaxX(thumb), y0 = GFRectGetMinY(thumb), y1 = GFRectGetMaxY(thumb);
    const GFFloat mx = GFRectGetMidX(thumb), my = GFRectGetMidY(thumb);
    // Half a point either side of the 15-point limit pins each edge. The corner row with 14.5 both
    // ways is about 20.5 points from the thumb's corner and still counts, so the zone is a
    // rectangle, not a circle.
    const struct {
        GFPoint at;
        bool reaches;
    } cases[] = {
        {{mx, my}, true},           {{x0 - 14.5f, my}, true},   {{x0 - 15.5f, my}, false}, {{x1 + 14.5f, my}, true},
        {{x1 + 15.5f, my}, false},  {{mx, y0 - 14.5f}, true},   {{mx, y0 - 15.5f}, false}, {{mx, y1 + 14.5f}, true},
        {{mx, y1 + 15.5f}, false},  {{x0 - 14.5f, y0 - 14.5f}, true}, {{x1 + 15.5f, y1 + 14.5f}, false},
        {{GFRectGetMaxX(bounds) - 5, my}, false},  // the track far from the thumb
    };
    for (const auto& c : cases) {
        EXPECT_EQ(window->hitTest_withEvent(c.at, nullptr) == slider.get(), c.reaches) << c.at.x - mx << "," << c.at.y - my;
        // Down and up without a move leaves the value alone, so the thumb stays where the offsets
        // were measured for the next row.
        const size_t f = finger->touchDown(c.at);
        EXPECT_EQ(slider->isTracking(), c.reaches) << c.at.x - mx << "," << c.at.y - my;
        finger->touchUp(f);
    }
    EXPECT_EQ(delegate->began, std::count_if(std::begin(cases), std::end(cases), [](const auto& c) { return c.reaches; }));
}

// Every look's images are the slider's own: its thumb and tracks show them, the glow comes while detail
// scrubbing, and the first look's overlay is drawn from its image over the part not yet available.
TEST_F(HXWDetailSliderTest, EachLookShowsItsImages) {
    const struct {
        int64_t style;
        const char* thumb;
        const char* filled;
        const char* unfilled;
    } looks[] = {
        {0, "ScrubberKnob", "VolumeBlueTrack", "VolumeWhiteTrack"},
        {1, "ScrubberKnob", "scrubtrack-fill", "scrubtrack"},
        {2, "inline-knob", "inline-track-filled", "inline-track-unfilled"},
        {3, "inline-audio-playhead", "inline-audio-track-filled", "inline-audio-track-unfilled"},
        {4, "inline-knob", "inline-track-filled", "inline-track-unfilled"},
    };
    OBBundle* own = OBBundle::bundleForClass(obClassOf<HXWDetailSlider>());
    auto named = [&](const char* name) { return UXImage::imageNamed_inBundle_compatibleWithTraitCollection(name, own, nullptr); };
    for (const auto& look : looks) {
        Ref<HXWDetailSlider> s = HXWDetailSlider::make({{10, 100}, {300, 24}}, look.style);
        Ref<UXImage> thumb = named(look.thumb), filled = named(look.filled), unfilled = named(look.unfilled);
        ASSERT_TRUE(thumb && filled && unfilled) << look.style;
        EXPECT_EQ(s->thumbImageForState(UXControlStateNormal)->size(), thumb->size()) << look.style;
        // Stretchable from the left cap: the track is as high as its image, whatever its width.
        EXPECT_EQ(s->minimumTrackImageForState(UXControlStateNormal)->size().height, filled->size().height) << look.style;
        EXPECT_EQ(s->maximumTrackImageForState(UXControlStateNormal)->size().height, unfilled->size().height) << look.style;
        // The knob's ink sits on the track, whatever the look's offset of the thumb.
        s->layoutIfNeeded();
        const GFRect track = s->trackRectForBounds(s->bounds());
        const GFRect rect = s->thumbRectForBounds_trackRect_value(s->bounds(), track, 0.5f);
        const GFImage& ink = *thumb->gfImage();
        // Scans the middle column for the first and last row more than half opaque. top starts at
        // the height and bottom at 0, so a column without ink fails top < bottom. Rows are pixels:
        // ink in rows 10 to 29 at scale 2 has its middle at (10 + 30) / 2 / 2 = 10 points.
        size_t top = ink.height(), bottom = 0;
        for (size_t y = 0; y < ink.height(); ++y) {
            if (ink.pixelAt(ink.width() / 2, y).alpha <= 128) continue;
            top = std::min(top, y);
            bottom = y + 1;
        }
        ASSERT_LT(top, bottom) << look.style;
        const GFFloat inkMiddle = rect.origin.y + GFFloat(top + bottom) / 2 / ink.scale();
        EXPECT_NEAR(inkMiddle, GFRectGetMidY(track), 1) << look.style;
    }
    ASSERT_TRUE(named("scrubberglow"));
    ASSERT_TRUE(named("ScrubberDownloading"));

    // The glow of the thumb while a 600 s medium is scrubbed in detail.
    const GFPoint start = thumbCentre();
    const size_t f = finger->touchDown(start);
    finger->touchMove(f, {start.x + 15, start.y});
    slider->layoutIfNeeded();
    ASSERT_TRUE(slider->glowDetailScrubImageView());
    ASSERT_TRUE(slider->glowDetailScrubImageView()->image());
    EXPECT_EQ(slider->glowDetailScrubImageView()->image()->size(), named("scrubberglow")->size());
    EXPECT_TRUE(slider->glowDetailScrubImageView()->superview());
    finger->touchUp(f);
    EXPECT_FALSE(slider->glowDetailScrubImageView()->superview()) << "it goes when the finger lifts";

    // The first look shows the downloading stripe right of what is available.
    Ref<HXWDetailSlider> first = HXWDetailSlider::make({{10, 300}, {300, 24}}, 0);
    window->addSubview(first.get());
    first->setDuration(600);
    first->setAvailableDuration(300);
    ASSERT_TRUE(first->downloadingTrackOverlay());
    Ref<UXImage> overlay = first->downloadingTrackOverlay()->image();
    ASSERT_TRUE(overlay && overlay->gfImage());
    const GFImage& pixels = *overlay->gfImage();
    // Half of the medium is available, so the border lies near the middle, and samples at one and
    // three quarters of the width stay well clear of it.
    const size_t w = pixels.width(), mid = pixels.height() / 2;
    EXPECT_GT(pixels.pixelAt(w * 3 / 4, mid).alpha, 0) << "the stripe from the available end";
    EXPECT_EQ(pixels.pixelAt(w / 4, mid).alpha, 0) << "nothing over what is available";
}

TEST_F(HXWDetailSliderTest, AutoscrubRunsAtTheEdgeAndStopsOnLift) {
    const GFPoint start = thumbCentre();
    const size_t f = finger->touchDown(start);
    finger->touchMove(f, {start.x + 20, start.y});
    finger->touchMove(f, {310, start.y});  // within 20 points of the right edge
    ASSERT_TRUE(slider->autoscrubActive());
    ASSERT_NE(slider->autoscrubTimer(), nullptr);
    const float atEdge = slider->value();
    OBTestPump::runFor(0.35);
    const float step = 1 / trackWidth();  // at scale 1
    // Each tick moves the value by one point of track. Three ticks in 0.35 s here and two in 0.25
    // s below put the interval at about 0.1 s; the spare half interval keeps a slightly late tick
    // from changing the count.
    EXPECT_NEAR(slider->value(), atEdge + 3 * step, 1e-5);
    finger->touchMove(f, {250, start.y});  // out of the zone: the timer stops
    EXPECT_FALSE(slider->autoscrubActive());
    EXPECT_EQ(slider->autoscrubTimer(), nullptr);
    finger->touchMove(f, {5, start.y});  // the left edge scrubs back
    // Read after the move, so that whatever the move itself does to the value is not counted as
    // ticks.
    const float atLeft = slider->value();
    OBTestPump::runFor(0.25);
    EXPECT_NEAR(slider->value(), atLeft - 2 * step, 1e-5);
    finger->touchUp(f);
    EXPECT_EQ(slider->autoscrubTimer(), nullptr);
    const float lifted = slider->value();
    OBTestPump::runFor(0.5);
    EXPECT_FLOAT_EQ(slider->value(), lifted);
}

TEST_F(HXWDetailSliderTest, AutoscrubEndsWithTheSlider) {
    const GFPoint start = thumbCentre();
    const size_t f = finger->touchDown(start);
    finger->touchMove(f, {start.x + 20, start.y});
    finger->touchMove(f, {310, start.y});
    // This reference lets the timer be checked after the slider has gone, and shows that it is
    // invalidated, not just released.
    Ref<OBTimer> timer(slider->autoscrubTimer());
    ASSERT_TRUE(timer && timer->isValid());
    Weak<HXWDetailSlider> weak(slider.get());
    // The view tree, the fixture and the touch driver let go before the weak pointer is read. The
    // slider must be gone by then, which also shows that a running timer does not keep it alive.
    slider->removeFromSuperview();
    slider = nullptr;
    finger->touchUp(f);
    finger = nullptr;
    ASSERT_FALSE(weak.lock());
    EXPECT_FALSE(timer->isValid());
    OBTestPump::runFor(0.5);  // nothing fires on the freed slider
    // The one commit comes from the 20-point move. The move into the edge zone added none, nor did
    // the lift after the slider had left the window.
    EXPECT_EQ(delegate->commits.size(), 1u);
}

TEST_F(HXWDetailSliderTest, ScrubSpeedTextAndAvailableDuration) {
    EXPECT_EQ(slider->localizedScrubSpeedText(), "Hi-Speed Scrubbing");
    slider->setAvailableDuration(std::numeric_limits<double>::quiet_NaN());
    EXPECT_DOUBLE_EQ(slider->availableDuration(), 600);
    slider->setAvailableDuration(900);
    EXPECT_DOUBLE_EQ(slider->availableDuration(), 600);
    slider->setAvailableDuration(200);
    EXPECT_DOUBLE_EQ(slider->availableDuration(), 200);
    ASSERT_NE(slider->downloadingTrackOverlay(), nullptr);
    EXPECT_EQ(slider->downloadingTrackOverlay()->superview(), slider.get());
    EXPECT_DOUBLE_EQ(slider->downloadingTrackOverlay()->frame().size.height, 10);
    // The key-value names the accessibility layer reads.
    EXPECT_TRUE(obClassOf<HXWDetailSlider>()->ivarNamed("_canCommit"));
}

// A cancelled drag ends like a lifted one (timer stopped, speed back to high) but commits nothing more.
TEST_F(HXWDetailSliderTest, ACancelledDragCommitsNothingMore) {
    const GFPoint start = thumbCentre();
    const size_t f = finger->touchDown(start);
    // 150 points up brings the speed to 2, so the 0 checked after the cancel is a real reset. The
    // edge zone works at that height too.
    finger->touchMove(f, {start.x + 20, start.y - 150});
    finger->touchMove(f, {310, start.y - 150});
    ASSERT_NE(slider->autoscrubTimer(), nullptr);
    const float scrubbed = slider->value();
    slider->setValue_animated(0, false);  // the player's time waits while the finger scrubs
    EXPECT_FLOAT_EQ(slider->value(), scrubbed);
    // The finger is now far more than 3 points from the last commit point, so a lift here would
    // send a value; the cancel must not.
    const size_t commits = delegate->commits.size();
    finger->touchCancel(f);
    EXPECT_EQ(delegate->cancelled, 1);
    EXPECT_EQ(delegate->ended, 0);
    EXPECT_EQ(delegate->commits.size(), commits);
    EXPECT_EQ(slider->autoscrubTimer(), nullptr);
    EXPECT_EQ(slider->scrubValue(), 0);
    EXPECT_FALSE(slider->isTracking());
    // Setting the time works again once the drag is over.
    slider->setValue_animated(60, false);
    EXPECT_FLOAT_EQ(slider->value(), 0.1f);
}
