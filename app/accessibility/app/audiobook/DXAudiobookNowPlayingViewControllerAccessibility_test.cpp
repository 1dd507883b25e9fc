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
    OBUserDefaults::standardUserDefaults()->setInteger(30, "FLAudioBookSkipForward");
    screen->onUserDefaultChange(nullptr);
    EXPECT_EQ(label(screen->skipForwardButton()), "Skip forward 30 seconds");
    OBUserDefaults::standardUserDefaults()->removeObjectForKey("FLAudioBookSkipForward");
    screen->onUserDefaultChange(nullptr);
    EXPECT_EQ(label(screen->skipForwardButton()), "Skip forward 15 seconds");
}

TEST_F(DXAudiobookNowPlayingViewControllerAccessibility, PlayingAndPausingRenameThePlayButton) {
    Ref<UXAccessibilityDriver> driver = UXAccessibilityDriver::makeForWindow(window.get());
    driver->focus(screen->playPauseButton());
    ASSERT_TRUE(driver->activate());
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
        seek(c.bookTime);
        EXPECT_EQ(label(screen->playedLabel()), words(c.played));
        EXPECT_EQ(label(screen->toPlayLabel()), words(c.toPlay));
    }
    seek(59.5);
    EXPECT_EQ(label(screen->playedLabel()), "one minute");
}

TEST_F(DXAudiobookNowPlayingViewControllerAccessibility, WhileScrubbingOnlyAChangedChapterLabelIsAnnounced) {
    auto metadata = [&](bool tracking) {
        screen->_updateMetadataLabelsWithChapter_scrubberTracking(screen->currentChapter().get(), tracking);
    };
    announced.clear();
    metadata(false);
    metadata(true);  // the label becomes the scrubbing speed's name: said once
    metadata(true);  // unchanged: nothing more
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0], label(screen->chapterTitleLabel()));
    EXPECT_FALSE(announced[0].empty());
}

TEST_F(DXAudiobookNowPlayingViewControllerAccessibility, EscapeClosesTheScreen) {
    EXPECT_TRUE(obSend<bool>(screen.get(), obSel("accessibilityPerformEscape")));
    EXPECT_TRUE(screen->closingBookAfterFinishing());
}

// What the start-up's lists check before installing the audiobook categories holds over the real classes.
TEST_F(DXAudiobookNowPlayingViewControllerAccessibility, TheChecksGuardingTheAudiobookCategoriesPass) {
    std::vector<RVAccessibilityValidationCheck> audiobook;
    for (std::span<const RVAccessibilityValidationCheck> list : {DXAccessibilityReaderPluginValidationChecks(), VXAccessibilityMediaCoreValidationChecks()})
        for (const RVAccessibilityValidationCheck& c : list)
            if (c.owner.starts_with("DXAudiobook") || c.owner.starts_with("VXMedia") || c.owner == "VXAVPlayer" ||
                c.owner == "VXPlayerManifest")
                audiobook.push_back(c);
    EXPECT_GE(audiobook.size(), 40u);
    RVAccessibilityValidationCapture capture;
    for (const auto* failed : RVAccessibilityRunValidationChecks(audiobook, false, false))
        ADD_FAILURE() << RVAccessibilityDescribeValidationCheck(*failed);
}
