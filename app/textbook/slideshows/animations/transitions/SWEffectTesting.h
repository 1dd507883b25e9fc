#pragma once
// For the colour-plane, droplet, iris and wipe effects' tests: a GL context on llvmpipe, a show and its animation context, slide and
// object pictures as textures placed the way the renderers place them, and frames drawn by an effect at a
// percent into a frame buffer and read back (and as PNG).

#include "app/textbook/slideshows/animations/SWAnimatedBuild.h"
#include "app/textbook/slideshows/animations/SWAnimationContext.h"
#include "app/textbook/slideshows/animations/SWAnimationPluginContext.h"
#include "app/textbook/slideshows/animations/SWFrameBuildAnimator.h"
#include "platform/core/OBError.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/gl/RVDGLFrameBuffer.h"
#include "platform/frameworks/rvreading/gl/RVDTexturedRectangle.h"
#include "platform/gl/GLContext.h"
#include "platform/gl/GLReadback.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace swtest {

inline const GFPixel red{255, 0, 0, 255}, blue{0, 0, 255, 255}, green{0, 200, 0, 255}, cyan{0, 200, 200, 255};

// A picture whose upper half is `top` and lower half `bottom` (rows from the top).
inline Ref<GFImage> picture(size_t width, size_t height, GFPixel top, GFPixel bottom) {
    std::vector<uint8_t> bytes(width * height * 4);
    for (size_t y = 0; y < height; ++y)
        for (size_t x = 0; x < width; ++x) {
            const GFPixel c = y < height / 2 ? top : bottom;
            // Native-endian ARGB words, as the drawing layer keeps them.
            uint8_t* p = &bytes[(y * width + x) * 4];
            p[0] = c.blue, p[1] = c.green, p[2] = c.red, p[3] = c.alpha;
        }
    return GFImage::makeWithPixelBuffer(width, height, GFBitmapFormat::RGBA, std::move(bytes), width * 4);
}

inline GFPixel at(const GFImage& image, size_t x, size_t y) {
    return GFPixel::read(image.bytes(), image.bytesPerRow(), image.format(), x, y);
}

// Pixels of a that are not within the tolerance of b's (images of one size).
inline size_t differingPixels(const GFImage& a, const GFImage& b, int tolerance = 6) {
    size_t n = 0;
    for (size_t y = 0; y < a.height(); ++y)
        for (size_t x = 0; x < a.width(); ++x)
            if (!at(a, x, y).isNear(at(b, x, y), tolerance)) ++n;
    return n;
}

inline bool allTransparent(const GFImage& image) {
    for (size_t y = 0; y < image.height(); ++y)
        for (size_t x = 0; x < image.width(); ++x)
            if (at(image, x, y).alpha > 2) return false;
    return true;
}

class EffectTest : public UXToolkitTest {
protected:
    static constexpr double slideWidth = 160, slideHeight = 120;

    void SetUp() override {
        Ref<OBError> error;
        context = GLContext::make(&error);
        ASSERT_TRUE(context) << "EGL is missing";
        ASSERT_TRUE(context->makeCurrent(&error));
        show = UXLayer::make();
        show->setFrame(GFRectMake(0, 0, slideWidth, slideHeight));
        animation = SWAnimationContext::makeWithShowSize({slideWidth, slideHeight}, 1, show.get(), true);
        outgoing = picture(size_t(slideWidth), size_t(slideHeight), red, red);
        incoming = picture(size_t(slideWidth), size_t(slideHeight), blue, cyan);
    }
    void TearDown() override {
        plugin = nullptr;
        textures.clear();
        target = nullptr;
        GLContext::clearCurrent();
        UXToolkitTest::TearDown();
    }

    // A transition begun over the outgoing and incoming slides, drawing into a slide-sized buffer.
    void beginTransition(SWAnimationPluginFrameRendering* effect, uint64_t direction) {
        textures = {RVDTexturedRectangle::makeWithImage(outgoing), RVDTexturedRectangle::makeWithImage(incoming)};
        plugin = SWAnimationPluginContext::make();
        plugin->setRendererType(3);
        plugin->setDirection(direction);
        plugin->setDuration(1);
        plugin->setTextures(&textures);
        effectFrame = GFRectMake(0, 0, slideWidth, slideHeight);
        begin(effect);
    }
    // A build of the type begun over an object at `frame` (y down), drawing into a buffer of the effect's rectangle.
    void beginBuild(SWFrameBuildAnimator* effect, int32_t type, uint64_t direction, GFRect frame, Ref<GFImage> image) {
        SWAnimatedBuild::Parameters p;
        p.buildType = type;
        p.duration = 1;
        record = SWAnimatedBuild::make(p);
        Ref<RVDTexturedRectangle> texture = RVDTexturedRectangle::makeWithImage(image);
        texture->setFrame(GFRectMake(0, 0, frame.size.width, frame.size.height));
        texture->setFrameOnCanvas(GFRectMake(frame.origin.x, GFRectGetMaxY(frame), frame.size.width, frame.size.height));
        textures = {texture};
        plugin = SWAnimationPluginContext::make();
        plugin->setRendererType(type);
        plugin->setAnimatedBuild(record.get());
        plugin->setDirection(direction);
        plugin->setDuration(1);
        plugin->setTextures(&textures);
        effectFrame = effect->frameOfEffectWithFrame_context(frame, plugin.get());
        begin(effect);
    }
    Ref<GFImage> frameAt(double percent) {
        target->bindFramebuffer();
        plugin->setPercent(percent);
        drawing->renderFrameWithContext(plugin.get());
        return GLReadback::image(*context, 0, 0, int64_t(effectFrame.size.width), int64_t(effectFrame.size.height));
    }
    // The frame at the percent, also written as PNG and read back from it.
    Ref<GFImage> pngFrameAt(double percent) {
        Ref<GFImage> frame = frameAt(percent);
        std::optional<OBData> png =
            GLReadback::pngData(*context, 0, 0, int64_t(effectFrame.size.width), int64_t(effectFrame.size.height));
        EXPECT_TRUE(png);
        if (!png) return frame;
        const auto path = std::filesystem::temp_directory_path() /
                          ("sweffect-" + std::to_string(::getpid()) + "-" + std::to_string(int(percent * 100)) + ".png");
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png->bytes()), std::streamsize(png->length()));
        Ref<GFImage> read = GFImage::makeWithContentsOfFile(path.string());
        std::filesystem::remove(path);
        EXPECT_TRUE(read);
        return read ? read : frame;
    }
    void end() { drawing->animationDidEndWithContext(plugin.get()); }

    // A transition's three frames: the outgoing slide at 0, the incoming at 1, neither in the middle.
    void expectTransitionFrames(const std::string& what) {
        Ref<GFImage> start = pngFrameAt(0), middle = pngFrameAt(0.5), finish = pngFrameAt(1);
        EXPECT_EQ(differingPixels(*start, *outgoing), 0u) << what << ": the outgoing slide at 0";
        EXPECT_EQ(differingPixels(*finish, *incoming), 0u) << what << ": the incoming slide at 1";
        const size_t pixels = size_t(slideWidth * slideHeight);
        EXPECT_GT(differingPixels(*middle, *outgoing), pixels / 10) << what;
        EXPECT_GT(differingPixels(*middle, *incoming), pixels / 10) << what;
    }

    Ref<GLContext> context;
    Ref<UXLayer> show;
    Ref<SWAnimationContext> animation;
    Ref<GFImage> outgoing, incoming;
    Ref<SWAnimatedBuild> record;
    SWAnimationPluginContext::Textures textures;
    Ref<SWAnimationPluginContext> plugin;
    Ref<RVDGLFrameBuffer> target;
    GFRect effectFrame{};
    SWAnimationPluginFrameRendering* drawing = nullptr;

private:
    void begin(SWAnimationPluginFrameRendering* effect) {
        drawing = effect;
        target = RVDGLFrameBuffer::makeWithSize(effectFrame.size);
        ASSERT_TRUE(target);
        target->bindFramebuffer();
        effect->animationWillBeginWithContext(plugin.get());
    }
};

}  // namespace swtest
