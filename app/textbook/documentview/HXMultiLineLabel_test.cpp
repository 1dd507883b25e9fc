#include "HXMultiLineLabel.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFFont.h"
#include "platform/draw/GFTypesetter.h"
#include "platform/frameworks/rvutility/RVUColor.h"
#include "platform/frameworks/rvutility/RVUFont.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// The test font: every unit advances half the size; ascent 3/4, descent 1/4, leading 1/8 of it.
Ref<RVUFont> testFont(double size) { return RVUFont::fontWithUXFont(UXFont::fontWithGFFont(GFFont::makeTestFont(GFFloat(size)))); }

class HXMultiLineLabelTest : public UXToolkitTest {
protected:
    Ref<HXMultiLineLabel> label(std::string text, double width) {
        Ref<HXMultiLineLabel> l = HXMultiLineLabel::makeWithFrame({{0, 0}, {width, 10}});
        l->setFont(testFont(20).get());
        l->setText(std::move(text));
        return l;
    }
    // The label drawn on white in a context with y down, as the layer's display gives it; the
    // test font's glyphs are boxes.
    Ref<GFContext> draw(HXMultiLineLabel* l) {
        const GFSize size = l->bounds().size;
        Ref<GFContext> bitmap = GFContext::makeBitmap(size, 1, GFBitmapFormat::RGBA, true);
        bitmap->setFillColorRGBA(1, 1, 1, 1);
        bitmap->fillRect({{0, 0}, size});
        l->drawInContext(bitmap.get());
        return bitmap;
    }
    static std::optional<size_t> firstInkedColumn(const GFContext& bitmap, size_t y) {
        for (size_t x = 0; x < bitmap.width(); ++x)
            if (bitmap.pixelAt(x, y).red < 128) return x;
        return std::nullopt;
    }
};

TEST_F(HXMultiLineLabelTest, LineSpacingScaleAndFitTable) {
    // "aaaa bbbb cccc": words 40 points wide at size 20 (80 at scale 2).
    struct Case {
        double lineHeight, scale, width;
        bool bigRunInFont;
        int64_t lines;
        double height, ascent;
    } cases[] = {
        {0, 1, 45, false, 3, 68, 15},    // pitch 22.5: last baseline round(67.5 - 5) = 63, plus descent 5
        {30, 1, 45, false, 3, 90, 15},   // a fixed pitch: 90 - 5 + 5
        {0, 2, 90, false, 3, 135, 30},   // fonts and pitch doubled: 135 - 10 + 10
        {15, 2, 90, false, 3, 90, 30},   // a fixed pitch is scaled too
        {0, 1, 1000, false, 1, 23, 15},  // round(17.5) + 5
        {0, 1, 100, true, 2, 90, 30},    // the run-in's larger font sets the pitch (45) and the first ascent
    };
    for (const Case& c : cases) {
        Ref<HXMultiLineLabel> l = label("aaaa bbbb cccc", c.width);
        l->setLineHeight(c.lineHeight);
        l->setScale(c.scale);
        if (c.bigRunInFont) {
            l->setRunIn("Q ");
            l->setRunInFont(testFont(40).get());
            l->setText("aaa bbbb cccc");
        }
        const std::string name = std::to_string(c.lineHeight) + "/" + std::to_string(c.scale) + "/" + std::to_string(c.width);
        EXPECT_EQ(l->lineCount(), c.lines) << name;
        EXPECT_DOUBLE_EQ(l->firstLineAscent(), c.ascent) << name;
        l->resizeToFitCurrentWidth();
        EXPECT_DOUBLE_EQ(l->bounds().size.height, c.height) << name;
        EXPECT_DOUBLE_EQ(l->bounds().size.width, c.width) << name << ": the width stays";
    }
}

TEST_F(HXMultiLineLabelTest, AlignmentsPlaceTheLinesTable) {
    Ref<OBUserDefaults> global = OBUserDefaults::makeWithSuiteName(std::string(OBGlobalDomain));
    // "ab cd" is 50 points wide in a 100-point label; a glyph's box starts a tenth of its advance in.
    struct Case {
        int32_t alignment;
        bool rightToLeft;
        double flush;
        size_t firstInk;
        bool reported;
    } cases[] = {
        {0, false, 0, 1, false},  {1, false, 0.5, 26, false}, {2, false, 1, 51, false},
        {3, false, 0, 1, false},  {4, false, 0, 1, false},    {4, true, 1, 51, false},
        {5, false, 0, 1, true},
    };
    for (const Case& c : cases) {
        global->setObject(OBValue(c.rightToLeft ? "rightToLeft" : "leftToRight"), "UXUserInterfaceLayoutDirection");
        Ref<HXMultiLineLabel> l = label("ab cd", 100);
        OBAssertionCapture reports;
        l->setAlignment(c.alignment);
        EXPECT_EQ(reports.contains("unrecognized alignment type"), c.reported) << c.alignment;
        EXPECT_EQ(l->alignment(), c.alignment);
        EXPECT_DOUBLE_EQ(l->flushFactor(), c.flush) << c.alignment << c.rightToLeft;
        l->resizeToFitCurrentWidth();
        Ref<GFContext> bitmap = draw(l.get());
        EXPECT_EQ(firstInkedColumn(*bitmap, 15), c.firstInk) << c.alignment << c.rightToLeft;
    }
}

TEST_F(HXMultiLineLabelTest, JustifiedLinesFillTheWidthUpToTheLastLine) {
    // At width 65 "aa bb cc" wraps after "bb "; both lines of two words spread to the full width.
    Ref<HXMultiLineLabel> l = label("aa bb cc dd", 65);
    l->setAlignment(3);
    l->resizeToFitCurrentWidth();
    Ref<GFContext> bitmap = draw(l.get());
    // The last glyph of each line ends at the right edge less its box's inset.
    auto lastInk = [&](size_t y) {
        for (size_t x = bitmap->width(); x-- > 0;)
            if (bitmap->pixelAt(x, y).red < 128) return x;
        return size_t(0);
    };
    EXPECT_EQ(l->lineCount(), 2);
    EXPECT_EQ(lastInk(15), 63u);
    EXPECT_EQ(lastInk(38), 63u) << "the last line is justified too";
}

TEST_F(HXMultiLineLabelTest, EmptyTextDrawsNothingAndTightFitHoldsTheWidestLine) {
    Ref<HXMultiLineLabel> l = label("", 100);
    l->setRunIn("Lead ");
    EXPECT_EQ(l->lineCount(), 0);
    EXPECT_DOUBLE_EQ(l->firstLineAscent(), 0);
    l->resizeToFitCurrentWidth();
    EXPECT_DOUBLE_EQ(l->bounds().size.height, 0);

    l->setText("abc");
    l->resizeToFitTightly();
    EXPECT_EQ(l->bounds().size, (GFSize{80, 23})) << "the run-in and the text on one line";
    l->setRunIn("");
    l->setText("abcdef\nab");
    l->resizeToFitTightly();
    EXPECT_EQ(l->bounds().size, (GFSize{60, 45}));
}

TEST_F(HXMultiLineLabelTest, ShadowDrawsAtItsOffsetWithoutRetypesetting) {
    Ref<HXMultiLineLabel> l = label("ab", 60);
    l->resizeToFitCurrentWidth();
    l->setBounds({{0, 0}, {60, 40}});
    Ref<GFTypesetter> before(l->typesetter());
    l->setTextShadowColor(RVUColor::colorWithRed_green_blue_alpha(1, 0, 0, 1).get());
    l->setTextShadowOffset({0, 12});
    EXPECT_EQ(l->typesetter(), before.get()) << "a shadow change keeps the typesetter";
    Ref<GFContext> bitmap = draw(l.get());
    const GFPixel shadow = bitmap->pixelAt(5, 24), text = bitmap->pixelAt(5, 12);
    EXPECT_GT(shadow.red, 200);
    EXPECT_LT(shadow.green, 60);
    EXPECT_LT(text.red, 60) << "the text lies over its shadow";
    l->setText("cd");
    EXPECT_NE(l->typesetter(), before.get());
}

// A shadow with a blur is softened past the glyphs' edges; without one it stops at them.
TEST_F(HXMultiLineLabelTest, ABlurredShadowSpreadsPastTheGlyphsEdges) {
    Ref<HXMultiLineLabel> l = label("ab", 80);
    l->resizeToFitCurrentWidth();
    l->setBounds({{0, 0}, {80, 50}});
    l->setTextShadowColor(RVUColor::colorWithRed_green_blue_alpha(1, 0, 0, 1).get());
    l->setTextShadowOffset({0, 12});
    Ref<GFContext> sharp = draw(l.get());
    // A row of shadow alone, and the column just past its last red pixel.
    auto isShadow = [](GFPixel p) { return p.red > 200 && p.green < 60; };
    size_t row = 0, last = 0;
    for (size_t y = sharp->height(); y-- > 0 && !row;)
        for (size_t x = 0; x < sharp->width(); ++x)
            if (isShadow(sharp->pixelAt(x, y))) row = y, last = x;
    ASSERT_GT(row, 0u);
    for (size_t x = 0; x < sharp->width(); ++x)
        if (isShadow(sharp->pixelAt(x, row))) last = x;
    ASSERT_LT(last + 3, sharp->width());
    EXPECT_EQ(sharp->pixelAt(last + 3, row).green, 255) << "a sharp shadow ends at the glyph";
    l->setTextShadowBlur(6);
    Ref<GFContext> soft = draw(l.get());
    const GFPixel past = soft->pixelAt(last + 3, row);
    EXPECT_LT(past.green, 250) << "softened past the edge";
    EXPECT_GT(past.red, past.green) << "in the shadow's colour";
    EXPECT_LT(soft->pixelAt(5, 12).red, 60) << "the text still lies over its shadow";
}

}  // namespace
