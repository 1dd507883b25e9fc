#include "platform/ui/GFAttributedString+UXStringDrawing.h"

#include "platform/draw/GFAttributedString.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFFont.h"
#include "platform/draw/GFParagraphStyle.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXStringDrawingContext.h"

#include <gtest/gtest.h>

namespace {

// The test font: every unit advances half the size; ascent 0.75, descent 0.25, leading 0.125 of it.
OBDictionary attributes(GFFloat size, GFTextAlignment alignment = GFTextAlignment::Left) {
    Ref<GFParagraphStyle> style = GFParagraphStyle::make();
    style->setAlignment(alignment);
    return {{std::string(GFFontAttributeName), OBValue(GFFont::makeTestFont(size))},
            {std::string(GFForegroundColorAttributeName), OBValue(GFColor::makeRGB(0, 0, 0))},
            {std::string(GFParagraphStyleAttributeName), OBValue(style)}};
}

// Columns of the image that hold ink, as first and last x.
std::pair<int, int> inkColumns(const UXImage& image) {
    const GFImage& g = *image.gfImage();
    int first = -1, last = -1;
    for (size_t x = 0; x < g.width(); ++x)
        for (size_t y = 0; y < g.height(); ++y)
            if (g.pixelAt(x, y).alpha > 128) {
                if (first < 0) first = int(x);
                last = int(x);
                break;
            }
    return {first, last};
}

Ref<UXImage> drawn(std::string_view text, GFSize size, const OBDictionary& attrs, UXStringDrawingContext* ctx = nullptr) {
    UXGraphicsBeginImageContextWithOptions(size, false, 1);
    UXDrawWithRect(text, GFRectMake(0, 0, size.width, size.height), UXStringDrawingUsesLineFragmentOrigin, attrs, ctx);
    Ref<UXImage> image = UXGraphicsGetImageFromCurrentImageContext();
    UXGraphicsEndImageContext();
    return image;
}

}  // namespace

TEST(UXStringDrawing, BoundingRectsWrapAtTheWidth) {
    struct Case {
        const char* text;
        GFFloat width;
        int64_t options;
        GFRect expected;
    };
    const int64_t wrap = UXStringDrawingUsesLineFragmentOrigin, leading = UXStringDrawingUsesFontLeading;
    const Case cases[] = {
        {"abcd efgh", 100, wrap, GFRectMake(0, 0, 45, 10)},               // one line at size 10
        {"abcd efgh", 30, wrap, GFRectMake(0, 0, 20, 20)},                // two lines
        {"abcd efgh", 30, wrap | leading, GFRectMake(0, 0, 20, 22.5)},   // leading 1.25 a line
        {"abcd efgh", 30, leading, GFRectMake(0, -7.5, 45, 11.25)},      // one line at the baseline
        {"", 30, wrap, GFRectMake(0, 0, 0, 0)},
    };
    for (const auto& c : cases) {
        GFRect r = UXBoundingRectWithSize(c.text, GFSize{c.width, 0}, c.options, attributes(10));
        EXPECT_EQ(r, c.expected) << c.text << " at " << c.width << " options " << c.options;
    }
    // A height bound keeps only the lines that fit.
    EXPECT_EQ(UXBoundingRectWithSize("aa bb cc", GFSize{10, 25}, wrap, attributes(10)), GFRectMake(0, 0, 10, 20));
}

TEST(UXStringDrawing, DrawsAlignedInTheRectangle) {
    struct Case {
        GFTextAlignment alignment;
        int first;
    };
    // "ab" at size 10 is 10 wide; each glyph block is inset a tenth of its advance (0.5).
    for (const Case& c : {Case{GFTextAlignment::Left, 0}, Case{GFTextAlignment::Center, 15}, Case{GFTextAlignment::Right, 30}}) {
        Ref<UXImage> image = drawn("ab", GFSize{40, 12}, attributes(10, c.alignment));
        auto [first, last] = inkColumns(*image);
        EXPECT_NEAR(first, c.first + 1, 1) << int(c.alignment);  // the half-covered edge column stays under half
        EXPECT_NEAR(last - first, 7, 1);
    }
}

TEST(UXStringDrawing, ShrinksTowardTheMinimumScaleFactor) {
    auto ctx = UXStringDrawingContext::make();
    ctx->setMinimumScaleFactor(0.25);
    // One line of 40 units at size 10 is 200 wide: it shrinks to a quarter to fit 50.
    std::string text(40, 'x');
    GFRect r = UXBoundingRectWithSize(text, GFSize{50, 0}, 0, attributes(10), ctx.get());
    EXPECT_DOUBLE_EQ(ctx->actualScaleFactor(), 0.25);
    EXPECT_DOUBLE_EQ(r.size.width, 50);
    // Never below the minimum: 80 units would need an eighth.
    UXBoundingRectWithSize(std::string(80, 'x'), GFSize{50, 0}, 0, attributes(10), ctx.get());
    EXPECT_DOUBLE_EQ(ctx->actualScaleFactor(), 0.25);
    // Text that fits is not scaled.
    UXBoundingRectWithSize("xx", GFSize{50, 0}, 0, attributes(10), ctx.get());
    EXPECT_DOUBLE_EQ(ctx->actualScaleFactor(), 1);
    // Wrapped text shrinks until its lines fit the height.
    Ref<UXImage> image = drawn("aaaa bbbb cccc", GFSize{20, 10}, attributes(10), ctx.get());
    EXPECT_LT(ctx->actualScaleFactor(), 1);
    EXPECT_LE(ctx->totalBounds().size.height, 10);
}
