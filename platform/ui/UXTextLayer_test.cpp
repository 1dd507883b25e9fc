/*
 * Renders a text layer into small bitmaps and judges the result by where the ink lies and what
 * colour it has, so no reference images are needed. The fixture gives the layer red text and
 * bounds as large as the bitmap, and each render starts from a new bitmap. The last test also lets
 * the layer display by itself, to check its scale and its redrawing.
 */
#include "platform/ui/UXTextLayer.h"

#include "platform/draw/GFAttributedString.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFFont.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXTesting.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// Where a bitmap has ink, and the colour that shows most strongly there.
struct Ink {
    // The minimums start high and the maximums at 0, so without ink minX stays above maxX, which
    // is what any() tests.
    size_t minX = SIZE_MAX, maxX = 0, minY = SIZE_MAX, maxY = 0;
    GFPixel strongest{};
    bool any() const { return minX <= maxX; }
};

template <class Bitmap>
Ink inkOf(const Bitmap& bitmap) {
    Ink ink;
    for (size_t y = 0; y < bitmap.height(); ++y)
        for (size_t x = 0; x < bitmap.width(); ++x) {
            const GFPixel p = bitmap.pixelAt(x, y);
            // Pixels below about half opacity are skipped, so soft glyph edges neither widen the
            // ink nor decide its colour.
            if (p.alpha < 128) continue;
            ink.minX = std::min(ink.minX, x), ink.maxX = std::max(ink.maxX, x);
            ink.minY = std::min(ink.minY, y), ink.maxY = std::max(ink.maxY, y);
            if (p.alpha > ink.strongest.alpha) ink.strongest = p;
        }
    return ink;
}

class UXTextLayerTest : public UXToolkitTest {
protected:
    void SetUp() override {
        text->setBounds({{0, 0}, {120, 60}});
        text->setFontSize(20);
        text->setForegroundColor(GFColor::makeRGB(1, 0, 0));
        text->setString(OBValue("HHHH"));
    }
    Ink render() {
        // At scale 1 a pixel equals a point of the layer, so ink positions compare directly with
        // its bounds.
        Ref<GFContext> c = GFContext::makeBitmap(GFSize{120, 60}, 1, GFBitmapFormat::RGBA, true);
        text->renderInContext(c.get());
        return inkOf(*c);
    }
    Ref<UXTextLayer> text = UXTextLayer::make();
};

}  // namespace

TEST_F(UXTextLayerTest, DrawsAPlainStringInItsColourPlacedByTheAlignment) {
    struct Case {
        std::string_view mode;
        double centre;  // of the ink, as a fraction of the width
    } cases[] = {{UXAlignmentNatural, 0}, {UXAlignmentLeft, 0}, {UXAlignmentCenter, 0.5}, {UXAlignmentRight, 1}};
    double width = 0;
    for (const Case& c : cases) {
        text->setAlignmentMode(std::string(c.mode));
        const Ink ink = render();
        ASSERT_TRUE(ink.any()) << c.mode;
        EXPECT_GT(ink.strongest.red, 200) << c.mode;
        EXPECT_LT(ink.strongest.green + ink.strongest.blue, 40) << c.mode;
        EXPECT_LT(ink.maxY, 25u) << c.mode;  // one line at the top
        width = double(ink.maxX - ink.minX);
        const double mid = (ink.minX + ink.maxX) / 2.0;
        // The fraction shares out the free space. Ink 60 wide leaves 60 free: centred, its middle
        // is 30 + 30 = 60, and at the right 60 + 30 = 90.
        const double expected = c.centre * (120 - width) + width / 2;
        // The tolerance leaves room for the blank margins at the sides of glyphs.
        EXPECT_NEAR(mid, expected, 4) << c.mode;
    }
    EXPECT_GT(width, 30);
}

TEST_F(UXTextLayerTest, AnAttributedStringKeepsItsOwnAttributesAndTakesTheLayersForTheRest) {
    // Only the colour is set, so the font has to come from the layer.
    Ref<GFAttributedString> blue = GFAttributedString::make("HH", {{std::string(GFForegroundColorAttributeName), OBValue(GFColor::makeRGB(0, 0, 1))}});
    text->setString(OBValue(blue));
    const Ink ink = render();
    ASSERT_TRUE(ink.any());
    EXPECT_GT(ink.strongest.blue, 200);
    EXPECT_LT(ink.strongest.red, 40);
    // The runs without a font take the layer's font at its size.
    Ref<GFAttributedString> drawn = text->attributedStringForDrawing();
    EXPECT_EQ(drawn->attributeAtIndex(GFFontAttributeName, 0).objectAs<GFFont>()->size(), 20);
    // The font is a font object, a graphics font or a name; always at the layer's size.
    text->setFont(OBValue(UXFont::boldSystemFontOfSize(9)));
    EXPECT_EQ(text->drawingFont()->name(), UXFont::boldSystemFontOfSize(20)->fontName());
    text->setFont(OBValue(UXFont::systemFontOfSize(9)->fontName()));
    EXPECT_EQ(text->drawingFont()->name(), UXFont::systemFontOfSize(20)->fontName());
    EXPECT_EQ(text->drawingFont()->size(), 20);
}

TEST_F(UXTextLayerTest, RedrawsAtItsScaleAfterEveryChangeAndDrawsNothingWithoutAString) {
    text->setContentsScale(2);
    text->displayIfNeeded();
    Ref<GFImage> first = obCast<GFImage>(text->contents());
    ASSERT_TRUE(first);
    // The bounds of 120 by 60 at scale 2 give 240 by 120 pixels.
    EXPECT_EQ(first->width(), 240u);
    EXPECT_EQ(first->height(), 120u);
    text->setString(OBValue("HHHHHH"));
    // Checked before displaying, since that clears the mark.
    EXPECT_TRUE(text->needsDisplay());
    text->displayIfNeeded();
    Ref<GFImage> second = obCast<GFImage>(text->contents());
    // The first image is still held here, so its address cannot be reused and differing pointers
    // do mean a new image.
    EXPECT_NE(second.get(), first.get());
    EXPECT_GT(inkOf(*second).maxX, inkOf(*first).maxX);
    // Wrapped, a long text takes more lines within the width.
    text->setString(OBValue("HHHH HHHH HHHH"));
    const Ink oneLine = render();
    text->setWrapped(true);
    const Ink wrapped = render();
    // Ten more rows of ink can only come from text below the first line.
    EXPECT_GT(wrapped.maxY, oneLine.maxY + 10);
    EXPECT_LE(wrapped.maxX, 120u);
    text->setString(OBValue());
    EXPECT_FALSE(render().any());
}
