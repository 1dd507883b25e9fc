// The audiobook play control on its own: its button's label and value as the track plays, its
// backdrop button hidden from the screen reader, and the toggle the cells send.
#include "app/accessibility/app/library/FLLibraryCellAccessibilityTesting.h"

#include "app/library/booksviews/DXAssetAudiobookStatusTesting.h"
#include "platform/ui/UXButton.h"

#include <gtest/gtest.h>

class FLLibraryAudiobookControlAccessibility : public UXToolkitTest {
protected:
    void SetUp() override { flaxInstallLibraryCellCategories(); }
};

TEST_F(FLLibraryAudiobookControlAccessibility, TheButtonSaysItsPlayedPercentRoundedHalfAwayFromZero) {
    Ref<FLLibraryAudiobookControl> control = FLLibraryAudiobookControl::initWithDefaultFrame();
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
    window->addSubview(control.get());
    EXPECT_EQ(obSend<std::string>(control.get(), obSel("flaxTrackProgress")), "") << "no status, no progress";
    Ref<TAudiobookStatus> status = TAudiobookStatus::make();
    control->setAudiobookStatus(status);
    struct Case {
        double progress;
        const char* value;
    };
    // The redraw follows each change of the status: 12.5 rounds to 13, a half percent to 1.
    for (const Case& c : {Case{0.125, "Now playing, 13 played"}, Case{0.005, "Now playing, 1 played"}, Case{0, "Now playing, 0 played"},
                          Case{1, "Now playing, 100 played"}}) {
        status->setProgress(c.progress);
        EXPECT_EQ(UXAccessibility::label(control->playPauseButton()), "Toggle playback");
        EXPECT_EQ(UXAccessibility::value(control->playPauseButton()), c.value) << c.progress;
    }
    status->setProgress(0.5);
    EXPECT_EQ(obSend<std::string>(control.get(), obSel("flaxTrackProgress")), "50%");
    EXPECT_FALSE(UXAccessibility::isElement(control->backgroundButton()));
    obSend<void>(control.get(), obSel("flaxToggleAudiobookPlayPause"));
    EXPECT_EQ(status->toggles, 1);
    EXPECT_TRUE(status->playing);
}
