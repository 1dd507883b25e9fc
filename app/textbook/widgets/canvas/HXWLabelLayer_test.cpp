/*
 * Checks the label through its public state after a layout pass: whether a line was made, where
 * the render layer's translation puts it and whether the same line object survives a move. A
 * shared helper builds a laid-out label 200 by 60, and the expected offsets are worked out from
 * those two numbers and the line's own measurements. Assertions are captured for calls that the
 * label refuses.
 */
#include "HXWLabelLayer.h"

#include "platform/core/OBAssertion.h"
#include "platform/draw/GFLine.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
class HXWLabelLayerTest : public UXToolkitTest {
protected:
    Ref<HXWLabelLayer> label(GFFloat size, int32_t h = 0, int32_t v = 0, int32_t rule = 0) {
        Ref<HXWLabelLayer> l = HXWLabelLayer::make();
        l->setBounds({{0, 0}, {200, 60}});
        l->setFontName("DejaVuSans");
        l->setFontSize(size);
        l->setString("3 of 11");
        l->setHorizontalAlignment(h);
        l->setVerticalAlignment(v);
        l->setVerticalAlignmentRule(rule);
        // The line is made in layout, so without this call line() would still be null.
        l->layoutIfNeeded();
        return l;
    }
    static GFPoint offset(HXWLabelLayer* l) {
        // m41 and m42 hold the x and y translation that layout set.
        const UXTransform3D t = l->renderLayer()->transform();
        return {t.m41, t.m42};
    }
};
}  // namespace

// Sizes from a book style: ones that cannot be drawn make no line, ones beyond 1,000 points are held there.
TEST_F(HXWLabelLayerTest, FontSizesThatCannotBeDrawnMakeNoLine) {
    const GFFloat inf = std::numeric_limits<GFFloat>::infinity();
    struct Case {
        GFFloat size;
        bool line;
        GFFloat held;
    } cases[] = {{14, true, 14}, {0, false, 0}, {-3, false, 0}, {NAN, false, 0}, {inf, false, 0}, {5000, true, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        Ref<HXWLabelLayer> l = label(c.size);
        EXPECT_EQ(bool(l->line()), c.line);
        // The getter answers the held size, not the one passed in: 5000 reads back as 1000.
        EXPECT_EQ(l->fontSize(), c.held);
    }
    Ref<HXWLabelLayer> unknown = HXWLabelLayer::make();
    unknown->setFontName("No Such Typeface");
    unknown->setFontSize(12);
    unknown->setString("x");
    unknown->layoutIfNeeded();
    EXPECT_FALSE(unknown->line()) << "no font, no line";
}

// The line is placed by the alignments and only moved when they change; a change of text typesets it again.
TEST_F(HXWLabelLayerTest, TheLineIsPlacedByItsAlignments) {
    Ref<HXWLabelLayer> l = label(20);
    ASSERT_TRUE(l->line());
    const GFFloat a = l->line()->ascent(), d = l->line()->descent(), w = l->line()->width();
    // Keeping a reference stops the first line from being freed, so its address cannot be reused
    // and the last comparison in the test is sound.
    Ref<GFLine> typeset(l->line());
    struct Case {
        int32_t h, v, rule;
        GFPoint at;
        const char* what;
    } cases[] = {
        {0, 0, 0, {0, std::round(a)}, "left, top: the baseline an ascent down"},
        {1, 1, 0, {std::round((200 - w) / 2), std::round(30 - (a + d) / 2 + a)}, "centred on the whole line"},
        {1, 1, 1, {std::round((200 - w) / 2), std::round(30 - a / 2 + a)}, "centred on the ascent alone"},
        {2, 2, 0, {std::round(200 - w), std::round(60 - d)}, "right, bottom"},
        {2, 2, 1, {std::round(200 - w), 60}, "bottom by the ascent rule: the baseline on the edge"},
        {7, 9, 0, {0, 0}, "unknown codes: left, the baseline at the top"},
    };
    // The cases share one label, so each sets all three codes instead of inheriting them from the
    // case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        l->setHorizontalAlignment(c.h);
        l->setVerticalAlignment(c.v);
        l->setVerticalAlignmentRule(c.rule);
        l->layoutIfNeeded();
        EXPECT_EQ(offset(l.get()).x, c.at.x);
        EXPECT_EQ(offset(l.get()).y, c.at.y);
        EXPECT_EQ(l->line(), typeset.get()) << "moved, not typeset again";
    }
    l->setString("4 of 11");
    l->layoutIfNeeded();
    EXPECT_NE(l->line(), typeset.get());
}

// Only the render layer draws.
TEST_F(HXWLabelLayerTest, OnlyTheRenderLayerDraws) {
    Ref<HXWLabelLayer> l = label(12);
    OBAssertionCapture capture;
    l->drawInContext(nullptr);
    EXPECT_TRUE(capture.contains("all rendering should happen in the render layer"));
    Ref<UXLayer> other = UXLayer::make();
    // The null context does not matter here, because the layer is checked first.
    l->drawLayer_inContext(other.get(), nullptr);
    EXPECT_TRUE(capture.contains("unknown layer"));
}
