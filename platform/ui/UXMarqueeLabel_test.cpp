/*
 * Checks when the marquee label moves its text and what the moving layer and its animation look
 * like. The fixture switches fonts to fixed test metrics, so text widths follow from character
 * counts and can be compared exactly. One helper builds a label 100 points wide, the other fetches
 * the scroll animation, whose presence or absence tells the tests whether the text is moving.
 */
#include "platform/ui/UXMarqueeLabel.h"

#include "platform/draw/GFFont.h"
#include "platform/ui/UXAnimation.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTesting.h"

#include <cmath>

namespace {

// The test font: every character advances half the size.
class UXMarqueeLabelTest : public UXToolkitTest {
protected:
    void SetUp() override { GFFont::setUsesTestMetrics(true); }
    // The metrics switch is static, so it is put back here or later tests would measure with the
    // test font.
    void TearDown() override {
        GFFont::setUsesTestMetrics(false);
        UXToolkitTest::TearDown();
    }
    // At size 10 a character advances 5 points, so 20 characters fill the label exactly and more
    // than that are too wide.
    static Ref<UXMarqueeLabel> label(std::string text) {
        Ref<UXMarqueeLabel> l = UXMarqueeLabel::make({{0, 0}, {100, 20}});
        l->setFont(UXFont::systemFontOfSize(10));
        l->setText(std::move(text));
        return l;
    }
    // Null when there is no scroll layer or when the layer carries no scroll animation.
    static Ref<UXAnimation> scroll(UXMarqueeLabel* l) {
        return l->scrollLayer() ? l->scrollLayer()->animationForKey(UXMarqueeLabel::scrollAnimationKey) : nullptr;
    }
};

TEST_F(UXMarqueeLabelTest, ScrollsOnlyEnabledRunningAndTooWide) {
    Ref<UXMarqueeLabel> wide = label(std::string(40, 'w'));  // 200 points in a 100-point label
    EXPECT_EQ(wide->textWidth(), 200);
    EXPECT_FALSE(wide->isScrolling());
    wide->setMarqueeEnabled(true);
    EXPECT_FALSE(wide->isScrolling());  // not running yet
    wide->setMarqueeRunning(true);
    ASSERT_TRUE(wide->isScrolling());
    // Here 200 points of text and the 40-point gap take 8 seconds at 30 points a second; with the
    // 2-second rest a turn lasts 10.
    Ref<UXAnimation> turn = scroll(wide.get());
    ASSERT_TRUE(turn);
    // A turn rests, then moves one text and gap at the steady pace, for ever.
    EXPECT_DOUBLE_EQ(turn->duration(), UXMarqueeLabel::startDelay + (200 + UXMarqueeLabel::gap) / UXMarqueeLabel::scrollRate);
    EXPECT_TRUE(std::isinf(turn->repeatCount()));
    EXPECT_FALSE(wide->scrollLayer()->isHidden());
    EXPECT_EQ(wide->scrollLayer()->bounds().size.width, 200 + UXMarqueeLabel::gap + 200);
    // Turned off it stands still; a short text never scrolls.
    wide->setMarqueeEnabled(false);
    EXPECT_FALSE(wide->isScrolling());
    EXPECT_FALSE(scroll(wide.get()));
    EXPECT_TRUE(wide->scrollLayer()->isHidden());
    // Five characters are 25 points wide, well inside the 100.
    Ref<UXMarqueeLabel> shortText = label("short");
    shortText->setMarqueeEnabled(true);
    shortText->setMarqueeRunning(true);
    EXPECT_FALSE(shortText->isScrolling());
    EXPECT_FALSE(scroll(shortText.get()));
}

TEST_F(UXMarqueeLabelTest, RestartingBeginsANewTurnAndANewTextIsTakenAtLayout) {
    Ref<UXMarqueeLabel> l = label(std::string(40, 'w'));
    l->setMarqueeEnabled(true);
    l->setMarqueeRunning(true);
    Ref<UXAnimation> first = scroll(l.get());
    ASSERT_TRUE(first);
    l->layoutIfNeeded();
    // Compares the animation objects themselves: the same one means that layout did not restart
    // the turn.
    EXPECT_EQ(scroll(l.get()), first);  // nothing changed: the turn goes on
    l->setMarqueeEnabled(false);
    l->setMarqueeEnabled(true);
    Ref<UXAnimation> again = scroll(l.get());
    ASSERT_TRUE(again);
    EXPECT_NE(again, first);
    l->setText(std::string(60, 'w'));
    l->layoutIfNeeded();
    // Sixty characters are 300 points, so the layer is 300 + 40 + 300 = 640 wide.
    EXPECT_EQ(l->scrollLayer()->bounds().size.width, 300 + UXMarqueeLabel::gap + 300);
    l->setText("fits");
    l->layoutIfNeeded();
    EXPECT_FALSE(scroll(l.get()));
}

}  // namespace
