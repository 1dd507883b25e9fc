// A real sound's transport bar with the screen reader on: what the bar's own category answers, its play button
// following the player through play and pause, and its position slider labelled and speaking the time.
#include "app/accessibility/textbook/widgets/HXAXMediaTesting.h"

#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

#include <gtest/gtest.h>

namespace {

using HXWAVTransportUIAccessibility = HXAXMediaTest;

}  // namespace

TEST_F(HXWAVTransportUIAccessibility, ItNamesItsButtonAndSliderAndFollowsThePlayer) {
    HXAXAssistiveScope scope(true, false);
    HXWAudioRep* rep = showSound(true, 95);
    HXWAVAudioUI* bar = barOf(rep);
    ASSERT_TRUE(bar && bar->playButton());
    EXPECT_EQ(obSend<Ref<OBObject>>(bar, obSel("hxaxPlayButton")).get(), static_cast<OBObject*>(bar->playButton()));
    EXPECT_FALSE(obSend<bool>(bar, obSel("hxaxIsMoviePlaying")));
    bar->layout();
    EXPECT_EQ(UXAccessibility::label(bar->playButton()), "play");
    EXPECT_EQ(UXAccessibility::traits(bar->playButton()), UXAccessibilityTraitButton | UXAccessibilityTraitStartsMediaSession);

    bar->play();
    OBTestPump::runFor(0.5);
    ASSERT_TRUE(rep->isPlaying());
    EXPECT_TRUE(obSend<bool>(bar, obSel("hxaxIsMoviePlaying")));
    EXPECT_EQ(UXAccessibility::label(bar->playButton()), "pause");
    bar->pause();
    OBTestPump::runFor(0.5);
    EXPECT_FALSE(obSend<bool>(bar, obSel("hxaxIsMoviePlaying")));
    EXPECT_EQ(UXAccessibility::label(bar->playButton()), "play");

    // Laid out again once the sound has its length: the slider is named and speaks where the sound stands.
    bar->layout();
    HXWDetailSlider* slider = bar->scrubber();
    ASSERT_TRUE(slider);
    EXPECT_EQ(obSend<Ref<OBObject>>(bar, obSel("hxaxScrubber")).get(), static_cast<OBObject*>(slider));
    EXPECT_EQ(UXAccessibility::label(slider), "track position");
    slider->setValue_animated(47.5, false);
    EXPECT_EQ(UXAccessibility::value(slider), "48 seconds of 1 minute, 35 seconds");
}
