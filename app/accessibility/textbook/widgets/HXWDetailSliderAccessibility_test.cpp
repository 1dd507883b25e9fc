// The real bar's position slider over a sound on the fake engine: it speaks the elapsed and total time and steps
// 5 % as a drag let go would, committing a seek even at its end.
#include "app/accessibility/textbook/widgets/HXAXMediaTesting.h"

#include "app/accessibility/textbook/HXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibility.h"

#include <gtest/gtest.h>

namespace {

using HXWDetailSliderAccessibility = HXAXMediaTest;

}  // namespace

TEST_F(HXWDetailSliderAccessibility, ItSpeaksThePositionAndStepsWithASeekUpToTheEnd) {
    HXAXAssistiveScope scope(true, false);
    HXWAudioRep* rep = showSound(true, 95);
    HXWAVAudioUI* bar = barOf(rep);
    ASSERT_TRUE(bar && bar->hiddenPlayButton());
    bar->play();
    OBTestPump::runFor(0.5);
    bar->pause();
    OBTestPump::runFor(0.5);
    HXWDetailSlider* slider = bar->scrubber();
    ASSERT_TRUE(slider);
    bar->layout();
    ASSERT_DOUBLE_EQ(slider->availableDuration(), 95);
    EXPECT_EQ(UXAccessibility::label(slider), "track position");

    obSend<void>(slider, obSel("_hxaxUpdateValuePercent:"), 0.5f);
    OBTestPump::runFor(0.05);
    EXPECT_FLOAT_EQ(slider->value(), 0.5f);
    EXPECT_EQ(UXAccessibility::value(slider), "48 seconds of 1 minute, 35 seconds");
    EXPECT_NEAR(rep->mediaListener()->currentTime(), 47.5, 0.01) << "the player sought";

    obSend<void>(slider, obSel("accessibilityIncrement"));
    OBTestPump::runFor(0.05);
    EXPECT_FLOAT_EQ(slider->value(), 0.55f);
    obSend<void>(slider, obSel("accessibilityDecrement"));
    obSend<void>(slider, obSel("accessibilityDecrement"));
    OBTestPump::runFor(0.05);
    EXPECT_NEAR(slider->value(), 0.45f, 1e-6);

    // At the end (the slider shown there, the player not) an increment stays there and still seeks to the end.
    slider->setValue_animated(95, false);
    ASSERT_FLOAT_EQ(slider->value(), 1.0f);
    ASSERT_LT(rep->mediaListener()->currentTime(), 90);
    obSend<void>(slider, obSel("accessibilityIncrement"));
    OBTestPump::runFor(0.05);
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
    EXPECT_NEAR(rep->mediaListener()->currentTime(), 95, 0.01);
    EXPECT_FALSE(slider->isTracking()) << "the slider's own state is put back";
}
