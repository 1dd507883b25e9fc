/*
 * Drives the real now-playing screen and compares the labels, values, hints and announcements that
 * its category produces. The shared fixture supplies the screen, its window, the seeking and the
 * list of what was announced. Tests act through the screen's own methods, through the
 * accessibility driver or by selector, and then read the words back. Playback changes arrive later
 * than the request, so those tests run the event loop before they look. The last two turn to
 * validation: the checks on the audiobook classes, and the report of a missing title.
 */
#include "app/accessibility/app/audiobook/FLAudiobookAccessibilityTesting.h"

#include "app/accessibility/app/DXBookPluginAccessibility.h"
#include "app/accessibility/app/FLAccessibilityValidationLists.h"
#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

bool holds(const std::vector<std::string>& all, const std::string& one) { return std::find(all.begin(), all.end(), one) != all.end(); }

// A duration without words becomes "?", so the comparison fails visibly and does not match an
// empty label.
std::string words(double seconds) { return DXAXDurationStringForDuration(seconds).value_or("?"); }

}  // namespace

class DXAudiobookNowPlayingViewControllerAccessibility : public FLAXAudiobookScreenTest {};

TEST_F(DXAudiobookNowPlayingViewControllerAccessibility, TheControlsAreNamedAndTheSkipButtonsSayTheirInterval) {
    EXPECT_EQ(label(screen->tocButton()), "Chapters");
    EXPECT_EQ(label(screen->backButton()), "Library");
    EXPECT_EQ(label(screen->shareButton()), "Share");
    EXPECT_EQ(label(screen->sleepButton()), "Sleep timer");
    UXButton* speed = screen->playbackSpeedButton();
    EXPECT_EQ(label(speed), "Playback speed");
    EXPECT_EQ(UXAccessibility::hint(speed), "Changes how fast the book plays");
    EXPECT_EQ(UXAccessibility::value(speed), speed->titleForState(UXControlStateNormal));
    // Without this the comparison above would also pass with both the value and the title empty.
    EXPECT_FALSE(UXAccessibility::value(speed).empty());
    EXPECT_EQ(label(screen->playPauseButton()), "Play");
    EXPECT_EQ(label(screen->skipForwardButton()), "Skip forward 15 seconds");
    EXPECT_EQ(label(screen->skipBackwardButton()), "Skip back 15 seconds");
    // The screen reader reaches every one of them on the laid-out screen.
    const std::vector<std::string> read = spoken();
    for (const char* name : {"Chapters", "Library", "Share", "Sleep timer", "Playback speed", "Play", "Skip forward 15 seconds",
                             "Skip back 15 seconds"})
        EXPECT_TRUE(holds(read, name)) << name;
}

TEST_F(DXAudiobookNowPlayingViewControllerAccessibility, ANewSkipIntervalRenamesTheSkipButtons) {
    // The handler is called directly after the setting is changed, so the test does not depend on
    // when a notification is delivered.
    OBUserDefaults::standardUserDefaults()->setInteger(30, "FLAudioBookSkipForward");
    screen->onUserDefaultChange(nullptr);
    EXPECT_EQ(label(screen->skipForwardButton()), "Skip forward 30 seconds");
    // Taking the setting away brings back 15 seconds and leaves no changed interval behind.
    OBUserDefaults::standardUserDefaults()->removeObjectForKey("FLAudioBookSkipForward");
    screen->onUserDefaultChange(nullptr);
    EXPECT_EQ(label(screen->skipForwardButton()), "Skip forward 15 seconds");
}

TEST_F(DXAudiobookNowPlayingViewControllerAccessibility, PlayingAndPausingRenameThePlayButton) {
    Ref<UXAccessibilityDriver> driver = UXAccessibilityDriver::makeForWindow(window.get());
    // The button is pressed through the accessibility driver, so the test also shows that the play
    // button can be focused and activated.
    driver->focus(screen->playPauseButton());
    ASSERT_TRUE(driver->activate());
    // Activating only asks for playback, so the test waits up to five seconds for the player to
    // report it. The drain that follows lets queued screen updates run before the label is read.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return screen->isPlaying(); }, 5));
    OBTestPump::drain();
    EXPECT_EQ(label(screen->playPauseButton()), "Pause");
    screen->pause();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !screen->isPlaying(); }, 5));
    EXPECT_EQ(label(screen->playPauseButton()), "Play");
}

TEST_F(DXAudiobookNowPlayingViewControllerAccessibility, TheTimeLabelsSpeakWholeSecondsOfTheChapter) {
    struct Case {
        double bookTime;
        double played, toPlay;
    };
    const Case cases[] = {
        {59.5, 60, 60},        // 59.5 s of 120.4: both rounded first
        {0, 0, 120},           // the start of the chapter
        {120.4 + 30.2, 30, 570},  // into the second chapter, of 600 s
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bookTime);
        // Takes a time in the whole book. In the last case 150.6 lies 30.2 seconds into the second
        // chapter: 30 played and 600 - 30 = 570 to play.
        seek(c.bookTime);
        EXPECT_EQ(label(screen->playedLabel()), words(c.played));
        EXPECT_EQ(label(screen->toPlayLabel()), words(c.toPlay));
    }
    seek(59.5);
    // Compares with fixed words, because the cases above take their expected text from the same
    // formatter that the category uses.
    EXPECT_EQ(label(screen->playedLabel()), "one minute");
}

// While scrubbing the chapter label shows the scrubbing speed: a change of it is said, and the title of a
// chapter the scrub crosses into, once; within one chapter at one speed nothing is.
TEST_F(DXAudiobookNowPlayingViewControllerAccessibility, WhileScrubbingAChangedSpeedAndACrossedChapterAreAnnounced) {
    const auto& chapters = screen->mediaItem()->segments();
    ASSERT_EQ(chapters.size(), 2u);
    OBObject* one = chapters[0].get();
    OBObject* two = chapters[1].get();
    // Clears the list before each call, so what it returns was said by that call alone.
    auto metadata = [&](OBObject* chapter, bool tracking) {
        announced.clear();
        screen->_updateMetadataLabelsWithChapter_scrubberTracking(chapter, tracking);
        return announced;
    };
    // Makes chapter one the stored chapter without announcing anything, so the next call counts as
    // a change of speed and not of chapter.
    metadata(one, false);
    const std::vector<std::string> speed = metadata(one, true);  // the label turns to the speed's name
    ASSERT_EQ(speed.size(), 1u);
    EXPECT_EQ(speed[0], label(screen->chapterTitleLabel()));
    EXPECT_NE(speed[0], "One");
    EXPECT_TRUE(metadata(one, true).empty());  // the same chapter at the same speed
    // Exactly one announcement is expected, the new chapter's title, cut to its first 1024
    // characters.
    EXPECT_EQ(metadata(two, true), std::vector<std::string>{kSecondChapterTitle.substr(0, 1024)});
    EXPECT_TRUE(metadata(two, true).empty());
    EXPECT_TRUE(metadata(one, false).empty());  // the scrub's end says nothing of its own
}

TEST_F(DXAudiobookNowPlayingViewControllerAccessibility, EscapeClosesTheScreen) {
    // The answer is yes whatever the closing does, so the effect is checked separately on the next
    // line.
    EXPECT_TRUE(obSend<bool>(screen.get(), obSel("accessibilityPerformEscape")));
    EXPECT_TRUE(screen->closingBookAfterFinishing());
}

// What the start-up's lists check before installing the audiobook categories holds over the real classes.
TEST_F(DXAudiobookNowPlayingViewControllerAccessibility, TheChecksGuardingTheAudiobookCategoriesPass) {
    // Gathers from both lists only the checks whose owner is one of the audiobook or media player
    // classes.
    std::vector<RVAccessibilityValidationCheck> audiobook;
    for (std::span<const RVAccessibilityValidationCheck> list : {DXAccessibilityReaderPluginValidationChecks(), VXAccessibilityMediaCoreValidationChecks()})
        for (const RVAccessibilityValidationCheck& c : list)
            if (c.owner.starts_with("DXAudiobook") || c.owner.starts_with("VXMedia") || c.owner == "VXAVPlayer" ||
                c.owner == "VXPlayerManifest")
                audiobook.push_back(c);
    // A lower bound on the count, because a filter that matched nothing would leave no checks to
    // fail and the test would pass empty.
    EXPECT_GE(audiobook.size(), 40u);
    RVAccessibilityValidationCapture capture;
    // Each failed check is added as its own failure with its description, so one run shows them
    // all.
    for (const auto* failed : RVAccessibilityRunValidationChecks(audiobook, false, false))
        ADD_FAILURE() << RVAccessibilityDescribeValidationCheck(*failed);
}

// While validation checks run, a skip button without a title is reported by name, and still named.
TEST_F(DXAudiobookNowPlayingViewControllerAccessibility, ASkipButtonWithoutATitleIsReportedWhileChecking) {
    // Has to exist before the load is sent, since the report is made during that call.
    RVAccessibilityValidationCapture capture;
    // Only the backward button loses its title. The forward one still has its own, so its message
    // must stay out of the log.
    screen->skipBackwardButton()->setTitle_forState("", UXControlStateNormal);
    obSend<void>(screen.get(), obSel("_accessibilityLoadAccessibilityInformation"));
    EXPECT_TRUE(capture.logged("Unable to get the skip backward title")) << capture.lines.size();
    EXPECT_FALSE(capture.logged("Unable to get the skip forward title"));
    // The two spaces are expected: the empty title stands between "Skip back " and " seconds".
    EXPECT_EQ(label(screen->skipBackwardButton()), "Skip back  seconds");
}
