// A GL layer in a window: the frame it draws with the GL kit shows in the screen image.

#include "tools/ux-render/UXRenderToolTest.h"

#include "platform/draw/GFImage.h"

#include <fstream>

namespace {

class UXRenderGL : public UXRenderToolTest {
protected:
    UXRenderGL() : UXRenderToolTest("ux-render-gl-") {}
};

// Yellow above, blue below, so a frame drawn upside down shows.
Ref<GFImage> twoBands() {
    const size_t w = 10, h = 6;
    std::vector<uint8_t> bytes(w * h * 4);
    auto* words = reinterpret_cast<uint32_t*>(bytes.data());
    for (size_t i = 0; i < w * h; ++i) words[i] = i / w < h / 2 ? 0xFFFFFF00u : 0xFF0000FFu;
    return GFImage::makeWithPixelBuffer(w, h, GFBitmapFormat::RGBA, std::move(bytes), w * 4);
}

}  // namespace

TEST_F(UXRenderGL, ReadbackOfAGLLayerShowsItsFrameInTheWindow) {
    ASSERT_TRUE(twoBands()->writeToFile(at("bands.png"), GFImageFileType::PNG));
    std::ofstream(at("tree.json")) << R"({"backgroundColor": "#FFFFFF", "subviews": [
        {"frame": [20, 100, 100, 60],
         "glLayer": {"clearColor": "#FF0000", "image": "bands.png", "imageFrame": [50, 0, 50, 60]}}]})";
    ASSERT_EQ(run("--scale 1 " + at("out.png") + " " + at("tree.json")), 0) << read("stderr");
    Ref<GFImage> image = GFImage::makeWithContentsOfFile(at("out.png"));
    ASSERT_TRUE(image);
    struct Case { size_t x, y; GFPixel expected; };
    const Case cases[] = {
        {40, 130, {255, 0, 0, 255}},    // the clear colour
        {95, 110, {255, 255, 0, 255}},  // the image's upper band, upright
        {95, 150, {0, 0, 255, 255}},    // its lower band
        {10, 130, {255, 255, 255, 255}},  // outside the layer
    };
    for (const Case& c : cases)
        EXPECT_TRUE(image->pixelAt(c.x, c.y).isNear(c.expected, 3))
            << c.x << "," << c.y << ": " << image->pixelAt(c.x, c.y).argb();

    std::ofstream(at("missing.json")) << R"({"subviews": [{"frame": [0, 0, 10, 10], "glLayer": {"image": "none.png"}}]})";
    EXPECT_EQ(run(at("missing.png") + " " + at("missing.json")), 1);
    EXPECT_NE(read("stderr").find("cannot read the image"), std::string::npos) << read("stderr");
}
