#include "app/reader/picturebook/DXPictureBookMask.h"

#include "platform/draw/GFContext.h"
#include "platform/draw/GFImage.h"

#include <gtest/gtest.h>

namespace {

Ref<GFImage> solid(size_t w, size_t h, GFFloat r, GFFloat g, GFFloat b) {
    Ref<GFContext> context = GFContext::makeBitmap(w, h, GFBitmapFormat::RGBA);
    context->setFillColorRGBA(r, g, b, 1);
    context->fillRect(GFRectMake(0, 0, GFFloat(w), GFFloat(h)));
    return context->makeImage();
}

struct Probe {
    size_t x, row;  // row 0 is the page's top edge
    bool clear;
};

void expectProbes(const GFImage& image, const std::vector<Probe>& probes) {
    for (const Probe& p : probes) {
        const GFPixel pixel = image.pixelAt(p.x, p.row);
        if (p.clear) EXPECT_EQ(pixel.alpha, 0) << "x " << p.x << " row " << p.row;
        else EXPECT_EQ(pixel.alpha, 255) << "x " << p.x << " row " << p.row;
    }
}

}  // namespace

TEST(DXPictureBookMask, NotchesAtTheSpineOfALeftPageAndMirroredOnARightPage) {
    Ref<GFImage> page = solid(768, 1024, 1, 0, 0);
    Ref<GFImage> left = GFImageAddAlphaAndAddBookMask(page.get(), nullptr, false, 1);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->width(), 768u);
    EXPECT_EQ(left->height(), 1024u);
    EXPECT_TRUE(left->hasAlpha());
    // The top notch spans 740–796 at the top edge and narrows to (768, 1013); the bottom one spans
    // 739–797 at the bottom edge and rises to (768, 10).
    const std::vector<Probe> leftProbes = {
        {755, 0, true},   {767, 0, true},    {767, 8, true},   {767, 14, false}, {730, 0, false},
        {755, 1023, true}, {767, 1023, true}, {767, 1016, true}, {767, 1010, false}, {730, 1023, false},
        {767, 512, false}, {0, 0, false},    {0, 1023, false}, {384, 512, false},
    };
    expectProbes(*left, leftProbes);
    EXPECT_EQ(left->pixelAt(384, 512), (GFPixel{255, 0, 0, 255}));  // the page as it was elsewhere

    Ref<GFImage> right = GFImageAddAlphaAndAddBookMask(page.get(), nullptr, true, 1);
    ASSERT_TRUE(right);
    std::vector<Probe> mirrored;
    for (const Probe& p : leftProbes) mirrored.push_back({767 - p.x, p.row, p.clear});
    expectProbes(*right, mirrored);
}

TEST(DXPictureBookMask, TheNotchesAndTheSpineKeepTheirSizeRelativeToThePage) {
    // At k = 2 the box is 120 × 22 pixels: the top notch reaches 21 rows down at the edge.
    Ref<GFImage> page = solid(400, 600, 0, 1, 0);
    Ref<GFImage> spine = solid(20, 4, 0, 0, 1);
    Ref<GFImage> masked = GFImageAddAlphaAndAddBookMask(page.get(), spine.get(), false, 2);
    ASSERT_TRUE(masked);
    expectProbes(*masked, {{399, 18, true}, {399, 26, false}, {399, 585, true}, {399, 300, false}});
    // The spine, 40 pixels wide at k = 2, is centred on the inner edge: 20 pixels of it on the page.
    EXPECT_EQ(masked->pixelAt(390, 300), (GFPixel{0, 0, 255, 255}));
    EXPECT_EQ(masked->pixelAt(375, 300), (GFPixel{0, 255, 0, 255}));
    // A spine picture of width 0 draws nothing but the notches are cut.
    Ref<GFImage> none = GFImageAddAlphaAndAddBookMask(page.get(), nullptr, false, 2);
    EXPECT_EQ(none->pixelAt(390, 300), (GFPixel{0, 255, 0, 255}));
    EXPECT_EQ(none->pixelAt(399, 18).alpha, 0);
}

TEST(DXPictureBookMask, NothingWithoutAnImage) { EXPECT_FALSE(GFImageAddAlphaAndAddBookMask(nullptr, nullptr, true, 1)); }

TEST(DXPictureBookMask, TheNotchPathsFillTheRectangleFromItsTop) {
    Ref<GFContext> context = GFContext::makeBitmap(120, 40, GFBitmapFormat::RGBA);
    context->beginPath();
    drawTopInRect(context.get(), GFRectMake(0, 18, 120, 22));
    context->setFillColorRGBA(0, 0, 0, 1);
    context->fillPath();
    Ref<GFImage> drawn = context->makeImage();
    // The state is restored: the notch hangs from the rectangle's top (row 0), 22 rows deep at its middle.
    EXPECT_EQ(drawn->pixelAt(60, 1).alpha, 255);
    EXPECT_EQ(drawn->pixelAt(60, 19).alpha, 255);
    EXPECT_EQ(drawn->pixelAt(60, 30).alpha, 0);
    EXPECT_EQ(drawn->pixelAt(2, 10).alpha, 0);
}
