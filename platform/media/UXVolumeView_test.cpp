// The volume view over the real audio session, here because the session is part of this layer.
#include "OBAudioSession.h"

#include "platform/dispatch/OBTestPump.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXVolumeView.h"

#include <cmath>

namespace {
// The audio session is a shared instance, so the volume a test sets would outlast it; SetUp and
// TearDown put it at known values.
class UXVolumeViewTest : public UXToolkitTest {
protected:
    void SetUp() override {
        session->setOutputVolume(0.25f);
        // Delivers the pending volume change before the view exists, so the view starts from 0.25
        // and not from a late notification.
        OBTestPump::drain();
        window = makeVisibleWindow({320, 200});
        view = UXVolumeView::make({{10, 50}, {300, 34}});
        window->addSubview(view.get());
        window->layoutIfNeeded();
        driver = UXTouchDriver::driverForWindow(window.get());
    }
    void TearDown() override {
        session->setOutputVolume(1);
        UXToolkitTest::TearDown();
    }
    // Centre of the thumb at the slider's present value, converted with a null view as the track
    // rectangle below is, so both can be mixed in touch points.
    GFPoint thumbCentre() {
        UXVolumeSlider* s = view->volumeSlider();
        GFRect thumb = s->thumbRectForBounds_trackRect_value(s->bounds(), s->trackRectForBounds(s->bounds()), s->value());
        return s->convertPoint_toView({GFRectGetMidX(thumb), GFRectGetMidY(thumb)}, nullptr);
    }
    OBAudioSession* session = OBAudioSession::sharedInstance();
    Ref<UXWindow> window;
    Ref<UXVolumeView> view;
    Ref<UXTouchDriver> driver;
};
}  // namespace

TEST_F(UXVolumeViewTest, TheSliderFollowsTheSessionsVolume) {
    UXVolumeSlider* slider = view->volumeSlider();
    EXPECT_TRUE(slider->isEnabled());
    EXPECT_FLOAT_EQ(slider->value(), 0.25f);
    struct Case {
        float set, shown;
    } cases[] = {{0.8f, 0.8f}, {0, 0}, {1, 1}, {7, 1}, {NAN, 1}, {-2, 0}};
    for (const Case& c : cases) {
        session->setOutputVolume(c.set);
        OBTestPump::drain();
        EXPECT_FLOAT_EQ(slider->value(), c.shown) << c.set;
    }
}

TEST_F(UXVolumeViewTest, MovingTheSliderSetsTheSessionsVolume) {
    UXVolumeSlider* slider = view->volumeSlider();
    const GFPoint from = thumbCentre();
    const GFRect track = slider->convertRect_toView(slider->trackRectForBounds(slider->bounds()), nullptr);
    const size_t finger = driver->touchDown(from);
    // 40 points past the track's end, so the value has to clamp at 1.
    driver->touchMove(finger, {GFRectGetMaxX(track) + 40, from.y});
    EXPECT_FLOAT_EQ(session->outputVolume(), 1);
    // A change from elsewhere while the finger is on it does not move the thumb.
    session->setOutputVolume(0.1f);
    // Without the drain the check could pass merely because the change had not arrived yet.
    OBTestPump::drain();
    EXPECT_FLOAT_EQ(slider->value(), 1);
    driver->touchMove(finger, {GFRectGetMinX(track) - 40, from.y});
    driver->touchUp(finger);
    OBTestPump::drain();
    EXPECT_FLOAT_EQ(session->outputVolume(), 0);
    EXPECT_FLOAT_EQ(slider->value(), 0);
}
