// Real sounds: without a bar the widget is one button that plays and pauses and whose hint follows; with a bar
// the widget is no element and its bar's buttons say play or pause.
#include "app/accessibility/textbook/widgets/HXAXMediaTesting.h"

#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

#include <gtest/gtest.h>

namespace {

using HXWAudioRepAccessibility = HXAXMediaTest;

// Used as a mask where inherited traits may be present too, and as an exact value for the bar's
// own buttons.
constexpr uint64_t kButtonStartingMedia = UXAccessibilityTraitButton | UXAccessibilityTraitStartsMediaSession;

}  // namespace

// Starts from a stopped sound and drives it through activation alone, comparing the player's state
// with the spoken hint after each turn.
TEST_F(HXWAudioRepAccessibility, WithoutABarItTogglesPlayingAndItsHintFollows) {
    HXAXAssistiveScope scope(true, false);
    HXWAudioRep* rep = showSound(false);
    ASSERT_TRUE(rep);
    // Set after the widget is on screen: the label is read from the movie info whenever it is
    // asked for, so the new text shows without a rebuild.
    info->setAccessibilityDescription("Birdsong");
    EXPECT_FALSE(obSend<bool>(rep, obSel("hxaxHasAudioControls")));
    EXPECT_TRUE(obSend<bool>(rep, obSel("isAccessibilityElement")));
    EXPECT_TRUE(obSend<bool>(rep, obSel("hxaxShouldHideChildReps")));
    EXPECT_EQ(ask(rep, "accessibilityLabel"), "Birdsong");
    EXPECT_EQ(obSend<uint64_t>(rep, obSel("accessibilityTraits")) & kButtonStartingMedia, kButtonStartingMedia);
    // Asking the rep directly does not prove that the reader gets to it. This walks the window's
    // reading order and wants the label and both traits on the same element.
    bool reached = false;
    for (const Ref<OBObject>& element : UXAccessibility::elementsInReadingOrder(window.get()))
        reached = reached || (UXAccessibility::label(element.get()) == "Birdsong" &&
                              (UXAccessibility::traits(element.get()) & kButtonStartingMedia) == kButtonStartingMedia);
    EXPECT_TRUE(reached) << "the reader reaches it as one button";
    // Each row is the state expected after one more activation. The first is checked before any,
    // so four rows take three activations: play, pause, play.
    const struct {
        const char* state;
        bool playing, paused;
        const char* hint;
    } steps[] = {{"stopped", false, false, "Double tap to play."},
                 {"playing", true, false, "Double tap to pause."},
                 {"paused", false, true, "Double tap to resume playing."},
                 {"playing again", true, false, "Double tap to pause."}};
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(steps[i].state);
        if (i > 0) {
            EXPECT_TRUE(obSend<bool>(rep, obSel("accessibilityActivate")));
            // Lets the run loop turn so that the player's change of state arrives before it is
            // read.
            OBTestPump::runFor(0.05);
        }
        EXPECT_EQ(rep->isPlaying(), steps[i].playing);
        EXPECT_EQ(rep->isPaused(), steps[i].paused);
        EXPECT_EQ(ask(rep, "accessibilityHint"), steps[i].hint);
    }
}

// The opposite case: the rep gives up its element, its activation and the hiding of its children,
// and the two play buttons carry the label instead.
TEST_F(HXWAudioRepAccessibility, WithABarItIsNoElementAndTheBarsButtonsSpeak) {
    HXAXAssistiveScope scope(true, false);
    HXWAudioRep* rep = showSound(true);
    HXWAVAudioUI* bar = barOf(rep);
    ASSERT_TRUE(bar && bar->playButton() && bar->hiddenPlayButton());
    EXPECT_TRUE(obSend<bool>(rep, obSel("hxaxHasAudioControls")));
    EXPECT_FALSE(obSend<bool>(rep, obSel("isAccessibilityElement")));
    EXPECT_FALSE(obSend<bool>(rep, obSel("hxaxShouldHideChildReps")));
    // The refused activation is checked twice, by its false answer and by the player still being
    // stopped, since a toggle that ran and then answered false would pass the first check alone.
    EXPECT_FALSE(obSend<bool>(rep, obSel("accessibilityActivate")));
    EXPECT_FALSE(rep->isPlaying()) << "activation does nothing";

    bar->layout();
    EXPECT_EQ(UXAccessibility::label(bar->playButton()), "play");
    EXPECT_EQ(UXAccessibility::traits(bar->playButton()), kButtonStartingMedia);
    EXPECT_EQ(UXAccessibility::label(bar->hiddenPlayButton()), "play");
    EXPECT_EQ(UXAccessibility::traits(bar->hiddenPlayButton()), kButtonStartingMedia);
    // Playing starts through the bar, because the rep's own activation is refused while a bar is
    // there.
    bar->play();
    OBTestPump::runFor(0.05);
    ASSERT_TRUE(rep->isPlaying());
    EXPECT_EQ(UXAccessibility::label(bar->playButton()), "pause");
    bar->pause();
    OBTestPump::runFor(0.05);
    EXPECT_EQ(UXAccessibility::label(bar->playButton()), "play");
}
