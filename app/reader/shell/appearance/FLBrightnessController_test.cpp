/*
 * Shows the brightness and audio popovers in a real window and checks that values pass both ways
 * between slider and device. Each controller is created through the runtime by class name and its
 * slider is read by field name, so the registrations in obRegister are tested as well. The screen
 * and the audio session are shared objects, so each test sets its own starting value first.
 */
#include "app/reader/shell/appearance/FLBrightnessController.h"

#include "app/reader/shell/appearance/FLAudioController.h"
#include "platform/core/OBKeyValueCoding.h"
#include "platform/core/OBRegistry.h"
#include "platform/media/OBAudioSession.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTesting.h"

namespace {

class FLSliderPopoverTest : public UXToolkitTest {
protected:
    // Made by name, as the reader makes it, and shown in a window.
    Ref<UXViewController> shownByName(const char* name) {
        Ref<UXViewController> c = obCast<UXViewController>(obClassNamed(name)->makeInstance());
        window->setRootViewController(c.get());
        // The transition is driven by hand, so viewWillAppear: runs without waiting for an
        // animation.
        c->beginAppearanceTransition_animated(true, false);
        c->endAppearanceTransition();
        return c;
    }
    // The field string must match the name given to ivar() in the controller's obRegister.
    static UXSlider* sliderIn(UXViewController* c, const char* field) {
        return obCast<UXSlider>(obValueForKey(c, field).object()).get();
    }
    // What a finger does: a new value, then value changed.
    static void drag(UXSlider* slider, float value) {
        // Setting the value does not stand in for the action; the event on the next line is what
        // reaches the controller.
        slider->setValue(value);
        slider->sendActionsForControlEvents(UXControlEventValueChanged);
    }
    Ref<UXWindow> window = makeVisibleWindow({768, 1024});
};

TEST_F(FLSliderPopoverTest, TheBrightnessSliderShowsAndMovesTheScreensBrightness) {
    UXScreen::mainScreen()->setBrightness(0.3);
    Ref<UXViewController> popover = shownByName("FLBrightnessController");
    UXSlider* slider = sliderIn(popover.get(), "_slider");
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->superview(), popover->view());
    EXPECT_FLOAT_EQ(slider->value(), 0.3f);
    drag(slider, 0.8f);
    EXPECT_FLOAT_EQ(UXScreen::mainScreen()->brightness(), 0.8f);
    // Changed elsewhere while hidden: the popover shows the screen's value again.
    popover->beginAppearanceTransition_animated(false, false);
    popover->endAppearanceTransition();
    UXScreen::mainScreen()->setBrightness(0.1);
    popover->beginAppearanceTransition_animated(true, false);
    popover->endAppearanceTransition();
    EXPECT_FLOAT_EQ(slider->value(), 0.1f);
    // The width is set in initWithNibName:bundle:, so this also shows that creation by name went
    // through that initializer.
    EXPECT_EQ(popover->preferredContentSize().width, 320);
}

TEST_F(FLSliderPopoverTest, TheVolumeSliderSetsAndFollowsTheSessionsOutputVolume) {
    OBAudioSession* session = OBAudioSession::sharedInstance();
    session->setOutputVolume(0.6f);
    // Delivers the notification for 0.6 before the popover exists, so the value checked below
    // comes from the slider's creation and not from the observer.
    OBTestPump::drain();
    Ref<UXViewController> popover = shownByName("FLAudioController");
    UXSlider* slider = sliderIn(popover.get(), "_volumeSlider");
    ASSERT_NE(slider, nullptr);
    EXPECT_FLOAT_EQ(slider->value(), 0.6f);
    drag(slider, 0.25f);
    EXPECT_FLOAT_EQ(session->outputVolume(), 0.25f);
    session->setOutputVolume(0.9f);  // the device's buttons
    OBTestPump::drain();
    EXPECT_FLOAT_EQ(slider->value(), 0.9f);
    // Leaves the shared session at full volume instead of 0.9, and delivers that last notification
    // while the popover is still alive.
    session->setOutputVolume(1);
    OBTestPump::drain();
}

}  // namespace
