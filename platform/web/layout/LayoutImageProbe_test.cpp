/*
 * Checks the size probe alone and then through layout. The first test passes small encoded or
 * hand-written images to sizeOfData. The second lays out a page whose images come from a loader
 * that records the URLs it is asked for, and compares the boxes. Both build their images with the
 * encoded and gif helpers.
 */
#include "platform/web/layout/LayoutImageProbe.h"
#include "platform/core/OBData.h"
#include "platform/draw/GFImage.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/layout/LayoutGeometry.h"
#include "platform/web/layout/LayoutTestSupport.h"
#include <gtest/gtest.h>

namespace {

OBData encoded(size_t width, size_t height, bool png) {
    // Four bytes a pixel, all of one value: the tests look at sizes, not at colours.
    std::vector<uint8_t> pixels(width * height * 4, 0x80);
    auto image = GFImage::makeWithPixels(width, height, GFBitmapFormat::RGBA, pixels.data(), width * 4);
    return png ? image->pngData() : image->jpegData(0.8);
}

// A GIF whose logical screen is 30 × 20, holding one transparent pixel.
OBData gif() {
    // Bytes 6 to 9 hold the two sides, low byte first; the layout test rewrites byte 6 to widen
    // the image.
    const uint8_t bytes[] = {'G', 'I', 'F', '8', '9', 'a', 30, 0, 20, 0, 0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF,
                             0x21, 0xF9, 4, 1, 0, 0, 0, 0, 0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 1, 0, 0x3B};
    return OBData(bytes, sizeof bytes);
}

}  // namespace

TEST(LayoutImageProbe, SizesComeFromHeaders) {
    struct Case { OBData data; std::optional<GFSize> size; };
    // The SVG cases cover a longer name ending in "width", one side with a viewBox, a viewBox
    // alone with commas, and a percentage without a viewBox. The GIF of 0xff bytes claims 65535 a
    // side and is held to the maximum.
    const Case cases[] = {
        {encoded(40, 25, true), GFSize{40, 25}},
        {encoded(12, 34, false), GFSize{12, 34}},
        {gif(), GFSize{30, 20}},
        {OBData::fromString("<?xml version='1.0'?><svg xmlns='http://www.w3.org/2000/svg' stroke-width='9' width='120' height=\"80px\"/>"), GFSize{120, 80}},
        {OBData::fromString("<svg viewBox='0 0 300 150' width='60'></svg>"), GFSize{60, 30}},
        {OBData::fromString("<svg viewBox='0,0,300,150'></svg>"), GFSize{300, 150}},
        {OBData::fromString("<svg width='50%'></svg>"), std::nullopt},
        {OBData::fromString("GIF89a\xff\xff\xff\xff"), GFSize{LayoutImageProbe::kMaximumSide, LayoutImageProbe::kMaximumSide}},
        {OBData::fromString("not an image"), std::nullopt},
    };
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(LayoutImageProbe::sizeOfData(cases[i].data), cases[i].size) << i;
}

TEST(LayoutImageProbe, ImagesKeepTheirRatioInLayout) {
    auto doc = layoutTestPage(std::string(kLayoutOneParagraph) + " p { margin: 0 } .fit { max-width: 100px }",
                              "<p><img id='own' src='i/a.png'/></p><p><img id='w' src='i/a.png' width='20'/></p>"
                              "<p><img id='fit' class='fit' src='i/b.gif'/><img id='none' src='i/missing.png'/></p>");
    auto geometry = LayoutGeometry::make(doc.get(), {}, GFSize{300, 400});
    std::vector<std::string> asked;
    geometry->setResourceLoader([&](const std::string& url) -> std::optional<OBData> {
        asked.push_back(url);
        if (url == "book://b/i/a.png") return encoded(40, 25, true);
        if (url == "book://b/i/b.gif") {
            OBData wide = gif();
            wide.mutableBytes()[6] = 200;  // 200 × 20
            return wide;
        }
        return std::nullopt;
    });
    auto size = [&](const char* id) { return geometry->boundingBox(doc->getElementById(id), false)->size; };
    // The natural size first; then 20 wide, so 20 × 25 / 40 = 12.5 high; then 200 × 20 limited to
    // 100 wide, so 10 high. An image that cannot be loaded takes no room.
    EXPECT_EQ(size("own"), (GFSize{40, 25}));
    EXPECT_EQ(size("w"), (GFSize{20, 12.5}));
    EXPECT_EQ(size("fit"), (GFSize{100, 10}));
    EXPECT_EQ(size("none"), (GFSize{0, 0}));
    // Each image's header is read once, whatever the layouts.
    geometry->setTextZoom(2);
    EXPECT_EQ(size("own"), (GFSize{40, 25}));
    // Four images but three URLs, as two share a.png; the missing one is not asked for again
    // either.
    EXPECT_EQ(asked.size(), 3u);
}
