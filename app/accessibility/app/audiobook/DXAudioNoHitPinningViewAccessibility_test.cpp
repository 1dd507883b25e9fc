#include "app/accessibility/app/audiobook/FLAudiobookAccessibilityTesting.h"

#include "platform/ui/UXView.h"

#include <gtest/gtest.h>

#include <algorithm>

class DXAudioNoHitPinningViewAccessibility : public FLAXAudiobookScreenTest {
protected:
    size_t controlsRead() const {
        const std::vector<std::string> read = spoken();
        return size_t(std::count_if(read.begin(), read.end(), [](const std::string& s) {
            return s == "Chapters" || s == "Play" || s == "Share" || s == "Skip forward 15 seconds";
        }));
    }
};

// The volume thumb's pin lies over the whole screen, in front of its controls: without its answer the
// screen reader would reach none of them, as a plain view of the same place shows.
TEST_F(DXAudioNoHitPinningViewAccessibility, TheThumbsPinCoversTheScreenYetItsControlsAreRead) {
    UXView* pinning = screen->volumeThumbPinningView();
    ASSERT_TRUE(pinning);
    EXPECT_EQ(screen->view()->subviews().back().get(), pinning);
    EXPECT_TRUE(GFRectEqualToRect(pinning->frame(), screen->view()->bounds()));
    EXPECT_TRUE(obSend<bool>(pinning, obSel("_accessibilityAllowsSiblingsWhenOvergrown")));
    EXPECT_EQ(controlsRead(), 4u);

    Ref<UXView> plain = UXView::make(pinning->frame());
    screen->view()->addSubview(plain.get());
    EXPECT_FALSE(obSend<bool>(plain.get(), obSel("_accessibilityAllowsSiblingsWhenOvergrown")));
    EXPECT_EQ(controlsRead(), 0u);
    plain->removeFromSuperview();
    EXPECT_EQ(controlsRead(), 4u);
}
