/*
 * Checks lines mostly with a test font whose advance is half its size per UTF-16 unit, so widths,
 * carets, truncation and run order can be compared exactly. A real system font follows, held only
 * to ranges, ratios and the bounds it reports. Small helpers build lines and read their glyphs
 * back. The drawing tests render to a bitmap, where rows count down from the top while text
 * positions count up from the bottom.
 */
#include "GFLine.h"

#include "GFColor.h"
#include "GFContext.h"
#include "GFFont.h"
#include "GFParagraphStyle.h"
#include "GFRun.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

Ref<GFAttributedString> text(std::string_view s, const Ref<GFFont>& font, OBDictionary extra = {}) {
    // Set last, so this font wins over one passed in extra.
    extra.set(std::string(GFFontAttributeName), OBValue(font));
    return GFAttributedString::make(s, extra);
}

Ref<GFLine> line(std::string_view s, GFFloat size = 16) {
    return GFLine::makeWithAttributedString(*text(s, GFFont::makeTestFont(size)));
}

// The glyphs of a line as text (the test font's glyphs are the UTF-16 units).
std::u16string glyphText(const GFLine& l) {
    // Collected in visual order, so right-to-left text would come out reversed.
    std::u16string out;
    for (const Ref<GFRun>& run : l.glyphRuns())
        for (uint32_t g : run->glyphs()) out += char16_t(g);
    return out;
}

// The writing direction rule style sheets use: the first run, left to right, is
// right to left or starts later in the string.
bool readsRightToLeft(const GFLine& l) {
    if (l.glyphRuns().empty()) return false;
    const Ref<GFRun>& first = l.glyphRuns().front();
    // In a right-to-left line that begins with digits, the digits stand on the right, and the
    // leftmost run starts later in the string.
    return first->stringRange().location != 0 || first->isRightToLeft();
}

TEST(GFLine, TestFontMetricsAreExact) {
    Ref<GFAttributedString> s = text("Hello", GFFont::makeTestFont(16));
    s->appendAttributedString(*text(" you", GFFont::makeTestFont(8)));
    Ref<GFLine> l = GFLine::makeWithAttributedString(*s);
    GFFloat ascent, descent, leading;
    EXPECT_EQ(l->typographicBounds(&ascent, &descent, &leading), 5 * 8 + 4 * 4);
    // All three come from the size 16 font; the smaller one must not lower them.
    EXPECT_EQ(ascent, 12);
    EXPECT_EQ(descent, 4);
    EXPECT_EQ(leading, 2);
    EXPECT_EQ(l->glyphCount(), 9);
    ASSERT_EQ(l->glyphRuns().size(), 2u);
    EXPECT_EQ(l->glyphRuns()[1]->stringRange(), (GFRange{5, 4}));
    // The second run starts where five 8-point advances end, and its next glyph follows one
    // 4-point advance later.
    EXPECT_EQ(l->glyphRuns()[1]->x(), 40);
    EXPECT_EQ(l->glyphRuns()[1]->positions()[1].x, 44);

    EXPECT_EQ(line("a\xF0\x9F\x98\x80")->width(), 3 * 8);  // one advance per UTF-16 unit
    Ref<GFLine> kerned = GFLine::makeWithAttributedString(
        *text("abc", GFFont::makeTestFont(16), OBDictionary{{std::string(GFKernAttributeName), OBValue(1.5)}}));
    // The kern is added after every glyph, the last one included: 3 * (8 + 1.5).
    EXPECT_EQ(kerned->width(), 3 * 9.5);
    EXPECT_EQ(line("")->width(), 0);
    EXPECT_TRUE(line("")->glyphRuns().empty());
}

TEST(GFLine, CaretOffsetsAndHitTesting) {
    Ref<GFLine> l = line("Hi there  ");
    EXPECT_EQ(l->offsetForStringIndex(0), 0);
    EXPECT_EQ(l->offsetForStringIndex(2), 16);
    // Index 10 is past the last character, so the caret stands at the line's full width.
    EXPECT_EQ(l->offsetForStringIndex(10), 80);
    // Carets stand 8 points apart: 17 is 1 from the one at 16, while 21 is 3 from the one at 24
    // and 5 from the one at 16.
    EXPECT_EQ(l->stringIndexForPosition({17, 0}), 2);
    EXPECT_EQ(l->stringIndexForPosition({21, 0}), 3);
    EXPECT_EQ(l->stringIndexForPosition({-5, 0}), 0);
    EXPECT_EQ(l->trailingWhitespaceWidth(), 16);
    // Centred in 100 points, trailing spaces left out: (100 - 64) / 2.
    EXPECT_EQ(l->penOffsetForFlush(0.5, 100), 18);
    EXPECT_EQ(l->penOffsetForFlush(0, 100), 0);
}

TEST(GFLine, TruncationPutsTheTokenWhereTheWidthEnds) {
    Ref<GFLine> ellipsis = line("\xE2\x80\xA6");
    struct Case {
        GFLineTruncationType type;
        GFFloat width;
        const char16_t* glyphs;
    };
    // Every unit and the token are 8 wide. Five letters and the token make 48, and a sixth unit
    // needs exactly 56, so 55.9 and 56 test both sides of that limit. Width 8 has room for the
    // token alone.
    const Case cases[] = {
        {GFLineTruncationType::End, 50, u"Hello\u2026"},
        {GFLineTruncationType::End, 55.9, u"Hello\u2026"},
        {GFLineTruncationType::End, 56, u"Hello \u2026"},
        {GFLineTruncationType::Start, 50, u"\u2026world"},
        {GFLineTruncationType::Middle, 50, u"Hel\u2026ld"},
        {GFLineTruncationType::End, 8, u"\u2026"},
        {GFLineTruncationType::End, 88, u"Hello world"},  // fits: unchanged
    };
    Ref<GFLine> l = line("Hello world");
    for (const Case& c : cases) {
        Ref<GFLine> cut = l->truncatedLine(c.width, c.type, ellipsis.get());
        ASSERT_TRUE(cut) << c.width;
        EXPECT_EQ(glyphText(*cut), c.glyphs) << int(c.type) << " at " << c.width;
        EXPECT_LE(cut->width(), c.width);
    }
    // The token's run stands for the text left out; kept text keeps its indices.
    Ref<GFLine> start = l->truncatedLine(50, GFLineTruncationType::Start, ellipsis.get());
    ASSERT_EQ(start->glyphRuns().size(), 2u);
    // The token answers for the six units of "Hello ", and "world" still starts at 6 as in the
    // full line.
    EXPECT_EQ(start->glyphRuns()[0]->stringRange(), (GFRange{0, 6}));
    EXPECT_EQ(start->glyphRuns()[1]->stringRange(), (GFRange{6, 5}));
    // The token is 8 wide and cannot fit in 7, so there is no line at all. Without a token, 20
    // points hold two whole letters.
    EXPECT_FALSE(l->truncatedLine(7, GFLineTruncationType::End, ellipsis.get()));
    EXPECT_EQ(glyphText(*l->truncatedLine(20, GFLineTruncationType::End, nullptr)), u"He");
}

TEST(GFLine, WritingDirectionFollowsTheBidiAlgorithm) {
    struct Case {
        const char* text;
        bool rightToLeft;
    };
    const Case cases[] = {
        {"\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", true},              // Hebrew
        {"\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7", true},      // Arabic
        {"hello", false},
        {"", false},
        {"123 \xD7\x90\xD7\x91", true},                          // digits first, then Hebrew
    };
    for (const Case& c : cases) EXPECT_EQ(readsRightToLeft(*line(c.text)), c.rightToLeft) << c.text;

    // Mixed: "abc " then Hebrew then " def" in a left-to-right paragraph, runs left to right.
    Ref<GFLine> mixed = line("abc \xD7\x90\xD7\x91\xD7\x92 def");
    ASSERT_EQ(mixed->glyphRuns().size(), 3u);
    const Ref<GFRun>& hebrew = mixed->glyphRuns()[1];
    EXPECT_TRUE(hebrew->isRightToLeft());
    EXPECT_EQ(hebrew->stringRange(), (GFRange{4, 3}));
    // Glyphs are stored left to right, so the string indices fall within a right-to-left run.
    EXPECT_EQ(hebrew->stringIndices(), (std::vector<int64_t>{6, 5, 4}));
    EXPECT_EQ(mixed->offsetForStringIndex(4), 56);  // the right edge of its first letter
    // Two letters in from the right edge: 56 - 2 * 8.
    EXPECT_EQ(mixed->offsetForStringIndex(6), 40);

    // A paragraph style can set the direction against the text.
    Ref<GFParagraphStyle> rtl = GFParagraphStyle::make();
    rtl->setBaseWritingDirection(GFWritingDirection::RightToLeft);
    Ref<GFLine> forced = GFLine::makeWithAttributedString(*text(
        "abc", GFFont::makeTestFont(16), OBDictionary{{std::string(GFParagraphStyleAttributeName), OBValue(rtl)}}));
    EXPECT_TRUE(forced->isRightToLeft());
    // The letters still run left to right, but the end of a right-to-left line is its left side.
    EXPECT_EQ(forced->offsetForStringIndex(3), 0);
}

TEST(GFLine, TestFontDrawsBlocksOnTheBaseline) {
    Ref<GFContext> c = GFContext::makeBitmap(30, 30);
    c->setTextPosition(0, 5);
    Ref<GFLine> l = GFLine::makeWithAttributedString(*text(
        "A B", GFFont::makeTestFont(20), OBDictionary{{std::string(GFForegroundColorAttributeName),
                                                        OBValue(GFColor::makeRGB(1, 0, 0))}}));
    l->draw(*c);
    // Blocks from x 1 to 9 and 21 to 29, from the baseline (y 5, row 25) up 12.5 points.
    const GFPixel red{255, 0, 0, 255}, clear{};
    EXPECT_EQ(c->pixelAt(5, 20), red);
    // Row 13 covers y 16 to 17, just under the block's top at 17.5; row 11 covers 18 to 19, just
    // over it.
    EXPECT_EQ(c->pixelAt(25, 13), red);
    EXPECT_EQ(c->pixelAt(15, 20), clear);  // the space
    EXPECT_EQ(c->pixelAt(9, 20), clear);   // between glyphs
    EXPECT_EQ(c->pixelAt(5, 25), clear);   // below the baseline
    EXPECT_EQ(c->pixelAt(5, 11), clear);   // above the cap height
}

TEST(GFLine, RealFontRenderingStaysWithinItsMeasuredBounds) {
    Ref<GFFont> font = GFFont::systemFont(24);
    ASSERT_TRUE(font);
    Ref<GFLine> l = GFLine::makeWithAttributedString(*text("Hello, world", font));
    GFFloat ascent, descent, leading;
    GFFloat width = l->typographicBounds(&ascent, &descent, &leading);
    EXPECT_GT(width, 100);
    EXPECT_LT(width, 200);
    // One glyph per character: nothing in this text is merged into a ligature.
    EXPECT_EQ(l->glyphCount(), 12);
    EXPECT_EQ(l->glyphRuns().front()->font()->familyName(), "DejaVu Sans");
    // Unhinted: advances scale exactly with the size.
    EXPECT_NEAR(GFLine::makeWithAttributedString(*text("Hello, world", font->copyWithSize(48)))->width(), 2 * width, 1e-3);

    const GFFloat margin = 10, originX = margin, baseline = margin + descent;
    // The margin leaves room on every side, so ink straying outside the bounds lands in the bitmap
    // and is caught instead of being clipped.
    Ref<GFContext> c = GFContext::makeBitmap(GFSize{width + 2 * margin, ascent + descent + 2 * margin});
    c->setTextPosition(originX, baseline);
    l->draw(*c);
    size_t ink = 0;
    for (size_t y = 0; y < c->height(); ++y)
        for (size_t x = 0; x < c->width(); ++x) {
            if (c->pixelAt(x, y).alpha == 0) continue;
            ++ink;
            GFFloat upY = GFFloat(c->height()) - y;  // the pixel's top edge, y up
            // Compares the pixel's right edge here and its left edge below, with a point of slack
            // for antialiasing and slight overhang.
            EXPECT_GE(x + 1.0, originX - 1) << x << "," << y;
            EXPECT_LE(GFFloat(x), originX + width + 1) << x << "," << y;
            EXPECT_LE(upY - 1, baseline + ascent + 1) << x << "," << y;
            EXPECT_GE(upY, baseline - descent - 1) << x << "," << y;
        }
    // A blank bitmap would pass every check in the loop, so some ink is required.
    EXPECT_GT(ink, 300u);

    // Right-to-left text shapes with the real font too.
    Ref<GFLine> hebrew = GFLine::makeWithAttributedString(*text("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", font));
    // Stops the test here if shaping gave no runs, since the next line reads the first one.
    ASSERT_FALSE(hebrew->glyphRuns().empty());
    EXPECT_TRUE(hebrew->glyphRuns().front()->isRightToLeft());
    EXPECT_GT(hebrew->width(), 20);
}

}  // namespace
