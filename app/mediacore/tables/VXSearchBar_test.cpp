/*
 * Covers two separate views: the search bar's colour choice and the fade view's gradient.
 */
#include "app/mediacore/tables/VXSearchBar.h"

#include "app/mediacore/tables/VXFadeView.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXGradientLayer.h"
#include "platform/ui/UXTesting.h"

class VXSearchBarTest : public UXToolkitTest {
protected:
    // Asks through the base type, so the override is reached by dispatch.
    static Ref<UXColor> glyph(UXSearchBar* bar, bool disabled) { return bar->_glyphAndTextColor(disabled); }
};

TEST_F(VXSearchBarTest, GlyphColoursOnlyReplaceTheToolkitsOnceOneIsSet) {
    Ref<VXSearchBar> bar = VXSearchBar::make({{0, 0}, {320, 44}});
    // Read before a colour is set, so this is the superclass's answer.
    Ref<UXColor> toolkit = glyph(bar.get(), false);
    EXPECT_TRUE(toolkit);
    bar->setGlyphAndTextColor(UXColor::whiteColor());
    EXPECT_TRUE(glyph(bar.get(), false)->isEqual(UXColor::whiteColor().get()));
    EXPECT_FALSE(glyph(bar.get(), true));  // only the enabled colour set: none for disabled
    bar->setGlyphAndTextColorDisabled(UXColor::blackColor());
    EXPECT_TRUE(glyph(bar.get(), true)->isEqual(UXColor::blackColor().get()));
}

TEST_F(VXSearchBarTest, FadeViewPaintsItsColourFadingOneWay) {
    Ref<VXFadeView> fade = VXFadeView::make({{0, 0}, {100, 20}});
    EXPECT_FALSE(fade->isUserInteractionEnabled());
    // The fade view turns its background colour into the gradient's two stops and leaves no
    // background of its own, which would otherwise cover the fade.
    fade->setBackgroundColor(UXColor::blackColor());
    ASSERT_EQ(fade->gradientLayer()->colors().array().size(), 2u);
    EXPECT_FALSE(fade->backgroundColor());
    struct Case { int64_t direction; GFPoint start, end; };
    // Points are in unit coordinates, so {0, 0} to {0, 1} runs from top to bottom. Direction 9 is
    // expected to act like 3.
    const Case cases[] = {{0, {0, 0}, {0, 1}}, {1, {0, 1}, {0, 0}}, {2, {0, 0}, {1, 0}}, {3, {1, 0}, {0, 0}}, {9, {1, 0}, {0, 0}}};
    for (const Case& c : cases) {
        fade->setDirection(c.direction);
        EXPECT_EQ(fade->gradientLayer()->startPoint(), c.start) << c.direction;
        EXPECT_EQ(fade->gradientLayer()->endPoint(), c.end);
    }
}
