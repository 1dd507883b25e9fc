// The audiobook progress slider over the real now-playing screen of a book on the fake engine.
#include "app/accessibility/app/DXBookPluginAccessibility.h"
#include "app/accessibility/app/mediacore/VXMediaCoreAccessibilityTesting.h"
#include "app/mediacore/media/VXMediaPlayer.h"
#include "app/mediacore/tables/VXCustomSlider.h"
#include "app/reader/audiobook/nowplaying/DXAudiobookNowPlayingViewControllerTesting.h"
#include "platform/core/OBStringFormat.h"

#include <cmath>

// Builds on the now-playing fixture, so the slider can be tested inside a real screen as well as
// alone.
class VXCustomSliderAccessibility : public NowPlayingViewController {
protected:
    void SetUp() override {
        NowPlayingViewController::SetUp();
        // Has to come before a slider is asked for anything, since the spoken label, value and
        // steps come from the installed category.
        vxaxInstallMediaCoreCategories();
    }
    // Rounds as the slider does; without that, a played time with a fraction could give different
    // words on the two sides.
    static std::string words(double seconds) { return DXAXDurationStringForDuration(std::round(seconds)).value_or(""); }
};

TEST_F(VXCustomSliderAccessibility, SpeaksTheTimePlayedOfTheChaptersLength) {
    ASSERT_TRUE(open());
    Ref<UXWindow> window = UXWindow::make({{0, 0}, {375, 667}});
    window->makeKeyAndVisible();
    window->setRootViewController(screen.get());
    window->layoutIfNeeded();
    // The screen is told that the book has opened, then given a second to run, before its slider
    // and player are looked up.
    screen->assetViewControllerDidOpenAnimated(false);
    runFor(1);
    VXCustomSlider* slider = screen->progressSlider();
    ASSERT_TRUE(slider && screen->player());
    EXPECT_EQ(UXAccessibility::label(slider), "Position");
    const double played = screen->player()->currentTimeInCurrentChapter();
    // The first chapter is 300 s of the book's 1,500.
    EXPECT_EQ(UXAccessibility::value(slider), words(played) + " of " + words(300));
    // Makes sure the check above can tell the two lengths apart: if chapter and book had the same
    // words, a slider speaking the book's length would pass too.
    EXPECT_NE(words(300), words(screen->player()->mediaDuration()));
    // Takes the screen off the window, so that the window does not still hold it when the fixture
    // is torn down.
    window->setRootViewController(nullptr);
    window->setHidden(true);
}

TEST_F(VXCustomSliderAccessibility, AStepIsATwentiethOfTheRangeOnlyWhileItTakesTouches) {
    Ref<VXCustomSlider> slider = VXCustomSlider::make({{0, 0}, {300, 30}});
    slider->setMinimumValue(0);
    slider->setMaximumValue(200);
    slider->setValue(100);
    // A range of 200 makes a step of 10. This asks for the next value and leaves the slider at
    // 100, which is why the increment that follows lands on 110 and not 120.
    EXPECT_FLOAT_EQ(obSend<float>(slider.get(), obSel("_accessibilityIncreaseAmount:"), true), 110);
    obSend<void>(slider.get(), obSel("accessibilityIncrement"));
    EXPECT_FLOAT_EQ(slider->value(), 110);
    // Two steps down, 110 to 100 to 90, end below the starting value, so the result cannot be
    // mistaken for a simple undo of the increment.
    obSend<void>(slider.get(), obSel("accessibilityDecrement"));
    obSend<void>(slider.get(), obSel("accessibilityDecrement"));
    EXPECT_FLOAT_EQ(slider->value(), 90);
    // Both directions are then tried, and the value has to stay at 90.
    slider->setUserInteractionEnabled(false);
    obSend<void>(slider.get(), obSel("accessibilityIncrement"));
    obSend<void>(slider.get(), obSel("accessibilityDecrement"));
    EXPECT_FLOAT_EQ(slider->value(), 90);
    // No now-playing screen among its targets: no times of a player.
    EXPECT_EQ(UXAccessibility::value(slider.get()), words(0) + " of " + words(0));
}
