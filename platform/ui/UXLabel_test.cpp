#include "platform/ui/UXLabel.h"

#include "platform/draw/GFFont.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXTesting.h"

#include <functional>

namespace {

// The test font: every unit advances half the size; a line is 1.125 sizes high.
class UXLabelTest : public UXToolkitTest {
protected:
    void SetUp() override { GFFont::setUsesTestMetrics(true); }
    // The metrics switch is static, so leaving it on would change what later tests in the same
    // process measure.
    void TearDown() override {
        GFFont::setUsesTestMetrics(false);
        UXToolkitTest::TearDown();
    }
    // The font is fixed at size 10 so that the numbers below hold; tests that need another size
    // set it afterwards.
    Ref<UXLabel> label(std::string text, int64_t lines) {
        Ref<UXLabel> l = UXLabel::make();
        l->setFont(UXFont::systemFontOfSize(10));
        l->setText(std::move(text));
        l->setNumberOfLines(lines);
        return l;
    }
};

}  // namespace

TEST_F(UXLabelTest, SizesAndTruncatesAtOneAndThreeLines) {
    struct Case {
        int64_t lines;
        GFFloat width;
        GFSize size;
        std::vector<std::string> shown;
    } cases[] = {
        {1, 0, {170, 11.25}, {"aaaa bbbb cccc dddd eeee ffff gggg"}},
        {1, 50, {50, 11.25}, {"aaaa bbbb\u2026"}},
        {3, 50, {50, 33.75}, {"aaaa bbbb ", "cccc dddd ", "eeee ffff\u2026"}},
        {0, 50, {45, 45}, {"aaaa bbbb ", "cccc dddd ", "eeee ffff ", "gggg"}},
        {3, 0, {170, 11.25}, {"aaaa bbbb cccc dddd eeee ffff gggg"}},
    };
    // In a width of 50 ten characters fit, so one line shows nine and the ellipsis. Without a line
    // limit the four lines are 4 × 11.25 = 45 high and 45 wide, since the space at a line's end is
    // not counted.
    for (const auto& c : cases) {
        Ref<UXLabel> l = label("aaaa bbbb cccc dddd eeee ffff gggg", c.lines);
        GFSize s = l->sizeThatFits({c.width, 0});
        EXPECT_DOUBLE_EQ(s.width, c.size.width) << c.lines << " lines in " << c.width;
        EXPECT_DOUBLE_EQ(s.height, c.size.height) << c.lines << " lines in " << c.width;
        EXPECT_EQ(l->layoutForBounds({{0, 0}, {c.width, 100}}, c.lines)->lineTexts(), c.shown);
    }
}

// One label measured again after each change answers as a fresh label of the same settings does.
TEST_F(UXLabelTest, AMeasuredLabelMeasuresAgainAfterItsTextFontLinesOrBreakModeChange) {
    Ref<UXLabel> kept = label("aaaa bbbb cccc", 1);
    EXPECT_DOUBLE_EQ(kept->sizeThatFits({0, 0}).width, 70);
    struct Case {
        const char* what;
        std::function<void(UXLabel*)> change;
        GFFloat width;  // the width measured in
    } cases[] = {
        {"another width", [](UXLabel*) {}, 40},
        {"more lines", [](UXLabel* l) { l->setNumberOfLines(0); }, 40},
        {"another break mode", [](UXLabel* l) { l->setLineBreakMode(UXLineBreakByCharWrapping); }, 40},
        {"another text", [](UXLabel* l) { l->setText("aa bb cc dd ee"); }, 40},
        {"another font", [](UXLabel* l) { l->setFont(UXFont::systemFontOfSize(20)); }, 40},
        {"unbounded again", [](UXLabel*) {}, 0},
    };
    Ref<UXLabel> fresh;
    // The changes pile up on the same label, so each case starts from what the earlier ones left,
    // and a remembered size that was wrongly reused would differ from the fresh label's.
    for (const Case& c : cases) {
        c.change(kept.get());
        fresh = label(kept->text(), kept->numberOfLines());
        fresh->setFont(kept->font());
        fresh->setLineBreakMode(kept->lineBreakMode());
        const GFSize was = fresh->sizeThatFits({c.width, 0}), is = kept->sizeThatFits({c.width, 0});
        EXPECT_DOUBLE_EQ(is.width, was.width) << c.what;
        EXPECT_DOUBLE_EQ(is.height, was.height) << c.what;
    }
    // Fourteen characters at size 20 are 10 wide each, so 140.
    EXPECT_DOUBLE_EQ(kept->sizeThatFits({0, 0}).width, 140) << "the last text at twice the size";
}

TEST_F(UXLabelTest, HeadAndMiddleTruncationKeepTheOtherEnd) {
    Ref<UXLabel> l = label("abcdefghijkl", 1);
    l->setLineBreakMode(UXLineBreakByTruncatingHead);
    // Six characters fit in 30: the ellipsis and five letters, here from the end; in the middle
    // mode they split into three before it and two after.
    EXPECT_EQ(l->layoutForBounds({{0, 0}, {30, 20}}, 1)->lineTexts(), std::vector<std::string>{"\u2026hijkl"});
    l->setLineBreakMode(UXLineBreakByTruncatingMiddle);
    EXPECT_EQ(l->layoutForBounds({{0, 0}, {30, 20}}, 1)->lineTexts(), std::vector<std::string>{"abc\u2026kl"});
}

TEST_F(UXLabelTest, ShrinksToFitDownToTheMinimumScale) {
    Ref<UXLabel> l = label("abcdefghij", 1);  // 50 points at 10
    l->setAdjustsFontSizeToFitWidth(true);
    l->setMinimumScaleFactor(0.5);
    EXPECT_DOUBLE_EQ(l->fontForWidth(60)->pointSize(), 10);
    // 40 / 50 gives the scale 0.8; in a width of 10 the ratio 0.2 is raised to the minimum of 0.5.
    EXPECT_DOUBLE_EQ(l->fontForWidth(40)->pointSize(), 8);
    EXPECT_DOUBLE_EQ(l->fontForWidth(10)->pointSize(), 5);
}

TEST_F(UXLabelTest, DrawsItsTextCentredVertically) {
    Ref<UXWindow> w = makeVisibleWindow({100, 40});
    Ref<UXLabel> l = label("HHHH", 1);
    l->setFrame({{0, 0}, {100, 40}});
    l->setTextColor(UXColor::blackColor());
    w->addSubview(l.get());
    // A scale of 1 makes pixels and points the same, so the rows checked below can be read as
    // label coordinates.
    Ref<UXImage> shot = w->snapshotImage(1);
    // Blocks run from the baseline up to the cap height: baseline at (40 - 11.25) / 2 + 7.5.
    EXPECT_TRUE(gfPixelNear(*shot->gfImage(), 2, 20, {0, 0, 0, 255}, 8));
    // The baseline is at 14.375 + 7.5 = 21.875, so row 20 lies inside the letter blocks, while row
    // 5 is above the whole line and must stay clear.
    EXPECT_TRUE(gfPixelNear(*shot->gfImage(), 2, 5, {0, 0, 0, 0}, 8));
}
