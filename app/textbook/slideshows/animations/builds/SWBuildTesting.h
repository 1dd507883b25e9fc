#pragma once
// For the builds' tests: a GL context on llvmpipe, a 1024 × 768 show, an object texture where the test puts
// it, the effect begun with its effect rectangle's frame buffer bound, frames read back and laid over a
// white slide, and the comparisons the pictures need.

#include "app/textbook/slideshows/animations/SWAnimatedBuild.h"
#include "app/textbook/slideshows/animations/SWAnimationContext.h"
#include "app/textbook/slideshows/animations/SWAnimationPluginContext.h"
#include "app/textbook/slideshows/animations/SWFrameBuildAnimator.h"
#include "app/textbook/slideshows/animations/builds/SWBuildClassAnswersTesting.h"
#include "platform/core/OBError.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/gl/RVDGLFrameBuffer.h"
#include "platform/frameworks/rvreading/gl/RVDTexturedRectangle.h"
#include "platform/frameworks/rvutility/RVURandom.h"
#include "platform/gl/GLContext.h"
#include "platform/gl/GLReadback.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace swbuildtesting {

// A solid object: premultiplied 0xAARRGGBB words.
inline Ref<GFImage> solidImage(size_t width, size_t height, uint32_t argb = 0xff2060c0u) {
    std::vector<uint8_t> bytes(width * height * 4);
    for (size_t i = 0; i < width * height; ++i) std::memcpy(&bytes[i * 4], &argb, 4);
    return GFImage::makeWithPixelBuffer(width, height, GFBitmapFormat::RGBA, std::move(bytes), width * 4);
}

inline GFPixel at(const GFImage& image, size_t x, size_t y) {
    return GFPixel::read(image.bytes(), image.bytesPerRow(), image.format(), x, y);
}

// The premultiplied frame laid over white, as the slide shows it.
inline Ref<GFImage> overWhite(const GFImage& frame) {
    const size_t w = frame.width(), h = frame.height();
    std::vector<uint8_t> bytes(w * h * 4);
    for (size_t y = 0; y < h; ++y)
        for (size_t x = 0; x < w; ++x) {
            const GFPixel p = at(frame, x, y);
            const auto over = [&](uint8_t c) { return uint8_t(std::min(255, c + (255 - p.alpha))); };
            const uint32_t word = 0xff000000u | uint32_t(over(p.red)) << 16 | uint32_t(over(p.green)) << 8 | over(p.blue);
            std::memcpy(&bytes[(y * w + x) * 4], &word, 4);
        }
    return GFImage::makeWithPixelBuffer(w, h, GFBitmapFormat::RGBA, std::move(bytes), w * 4);
}

// How many pixels of two images of one size differ by more than the tolerance in a channel.
inline size_t differingPixels(const GFImage& a, const GFImage& b, int tolerance = 3) {
    if (a.width() != b.width() || a.height() != b.height()) return SIZE_MAX;
    size_t n = 0;
    for (size_t y = 0; y < a.height(); ++y)
        for (size_t x = 0; x < a.width(); ++x)
            if (!at(a, x, y).isNear(at(b, x, y), tolerance)) ++n;
    return n;
}

inline bool sameBytes(const GFImage& a, const GFImage& b) {
    if (a.width() != b.width() || a.height() != b.height()) return false;
    for (size_t y = 0; y < a.height(); ++y)
        if (std::memcmp(a.bytes() + y * a.bytesPerRow(), b.bytes() + y * b.bytesPerRow(), a.width() * 4) != 0) return false;
    return true;
}

class SWBuildTest : public UXToolkitTest {
protected:
    void SetUp() override {
        RVURandomSeed(7);
        Ref<OBError> error;
        context = GLContext::make(&error);
        ASSERT_TRUE(context) << "EGL is missing";
        ASSERT_TRUE(context->makeCurrent(&error));
        show = UXLayer::make();
        show->setFrame(GFRectMake(0, 0, 1024, 768));
        animation = SWAnimationContext::makeWithShowSize({1024, 768}, 1, show.get(), true);
    }
    void TearDown() override {
        GLContext::clearCurrent();
        UXToolkitTest::TearDown();
    }
    // The effect (made, given the animation context) over an object at `frame` of the slide, begun.
    template <class Effect>
    void begin(Effect* effect, int32_t type, double duration, GFRect frame, Ref<GFImage> image) {
        SWAnimatedBuild::Parameters p;
        p.buildType = type;
        p.duration = duration;
        record = SWAnimatedBuild::make(p);
        object = frame;
        texture = RVDTexturedRectangle::makeWithImage(image);
        texture->setFrame(GFRectMake(0, 0, frame.size.width, frame.size.height));
        texture->setFrameOnCanvas(GFRectMake(frame.origin.x, GFRectGetMaxY(frame), frame.size.width, frame.size.height));
        textures = {texture};
        plugin = SWAnimationPluginContext::make();
        plugin->setRendererType(2);
        plugin->setAnimatedBuild(record.get());
        plugin->setDuration(duration);
        plugin->setTextures(&textures);
        effectFrame = effect->frameOfEffectWithFrame_context(frame, plugin.get());
        target = RVDGLFrameBuffer::makeWithSize(effectFrame.size);
        ASSERT_TRUE(target);
        target->bindFramebuffer();
        effect->animationWillBeginWithContext(plugin.get());
    }
    // One frame at the percent, read back over the effect rectangle (rows from the top).
    template <class Effect>
    Ref<GFImage> frameAt(Effect* effect, double percent, bool warmingUp = false) {
        target->bindFramebuffer();
        plugin->setPercent(percent);
        plugin->setIsWarmingUp(warmingUp);
        effect->renderFrameWithContext(plugin.get());
        return GLReadback::image(*context, 0, 0, int64_t(effectFrame.size.width), int64_t(effectFrame.size.height));
    }
    // The white slide with the object as it is, over the effect rectangle.
    Ref<GFImage> slideWithObject(const GFImage& objectImage) const {
        const size_t w = size_t(effectFrame.size.width), h = size_t(effectFrame.size.height);
        std::vector<uint8_t> bytes(w * h * 4, 0);
        const size_t ox = size_t(object.origin.x - effectFrame.origin.x), oy = size_t(object.origin.y - effectFrame.origin.y);
        for (size_t y = 0; y < objectImage.height() && oy + y < h; ++y)
            for (size_t x = 0; x < objectImage.width() && ox + x < w; ++x) {
                const uint32_t word = at(objectImage, x, y).argb();
                std::memcpy(&bytes[((oy + y) * w + ox + x) * 4], &word, 4);
            }
        return overWhite(*GFImage::makeWithPixelBuffer(w, h, GFBitmapFormat::RGBA, std::move(bytes), w * 4));
    }
    Ref<GFImage> slideWithout() const {
        const size_t w = size_t(effectFrame.size.width), h = size_t(effectFrame.size.height);
        return overWhite(*GFImage::makeWithPixelBuffer(w, h, GFBitmapFormat::RGBA, std::vector<uint8_t>(w * h * 4, 0), w * 4));
    }
    // Writes the picture as PNG to the temporary folder and checks it reads back.
    void writePNG(const GFImage& picture, const std::string& name) {
        const auto path = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()) + ".png");
        ASSERT_TRUE(picture.writeToFile(path.string(), GFImageFileType::PNG));
        EXPECT_TRUE(GFImage::makeWithContentsOfFile(path.string())) << path;
        // VYN_KEEP_FRAMES keeps the pictures for a look.
        if (!std::getenv("VYN_KEEP_FRAMES")) std::filesystem::remove(path);
    }

    Ref<GLContext> context;
    Ref<UXLayer> show;
    Ref<SWAnimationContext> animation;
    Ref<SWAnimatedBuild> record;
    Ref<RVDTexturedRectangle> texture;
    SWAnimationPluginContext::Textures textures;
    Ref<SWAnimationPluginContext> plugin;
    Ref<RVDGLFrameBuffer> target;
    GFRect effectFrame{};
    GFRect object{};
};

}  // namespace swbuildtesting
