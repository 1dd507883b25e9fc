#pragma once
// For the transitions' tests: a GL context on llvmpipe, a 1024 × 768-point show's animation context, a red
// outgoing and a blue incoming slide (each with a white mark in its upper left, so a slide shown upside down
// or mirrored does not pass for itself), and an effect driven as the transition renderer drives it — the
// plug-in context of renderer type 2 with both textures, the begin, frames into a frame buffer of the
// slide's size read back, and the end.

#include "app/textbook/slideshows/animations/SWAnimationContext.h"
#include "app/textbook/slideshows/animations/SWAnimationEffect.h"
#include "app/textbook/slideshows/animations/SWAnimationPluginContext.h"
#include "app/textbook/slideshows/animations/SWFrameAnimator.h"
#include "platform/core/OBData.h"
#include "platform/core/OBError.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/gl/RVDGLFrameBuffer.h"
#include "platform/frameworks/rvreading/gl/RVDTexturedRectangle.h"
#include "platform/gl/GLContext.h"
#include "platform/gl/GLReadback.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace swtransitiontest {

inline constexpr GFPixel kRed{230, 20, 20, 255}, kBlue{20, 30, 220, 255}, kWhite{255, 255, 255, 255};

// A slide of one colour with a white mark over the left third of its top quarter.
inline Ref<GFImage> slideImage(size_t width, size_t height, GFPixel colour) {
    std::vector<uint8_t> bytes(width * height * 4);
    for (size_t y = 0; y < height; ++y)
        for (size_t x = 0; x < width; ++x) {
            const GFPixel c = y < height / 4 && x < width / 3 ? kWhite : colour;
            const uint32_t word = c.argb();  // pixels are 0xAARRGGBB words
            std::memcpy(&bytes[(y * width + x) * 4], &word, 4);
        }
    return GFImage::makeWithPixelBuffer(width, height, GFBitmapFormat::RGBA, std::move(bytes), width * 4);
}

// The share of pixels of a frame that are not within the tolerance of the image's.
inline double mismatchShare(const GFImage& frame, const GFImage& image, int tolerance = 6) {
    if (frame.width() != image.width() || frame.height() != image.height()) return 1;
    size_t off = 0;
    for (size_t y = 0; y < frame.height(); ++y)
        for (size_t x = 0; x < frame.width(); ++x)
            if (!frame.pixelAt(x, y).isNear(image.pixelAt(x, y), tolerance)) ++off;
    return double(off) / double(frame.width() * frame.height());
}

// The share of pixels where red (the outgoing slide, shaded or not) or blue (the incoming one) leads.
inline double shareLedBy(const GFImage& frame, bool red) {
    size_t led = 0;
    for (size_t y = 0; y < frame.height(); ++y)
        for (size_t x = 0; x < frame.width(); ++x) {
            const GFPixel c = frame.pixelAt(x, y);
            const int lead = red ? int(c.red) - int(c.blue) : int(c.blue) - int(c.red);
            if (lead > 60) ++led;
        }
    return double(led) / double(frame.width() * frame.height());
}

class TransitionTest : public UXToolkitTest {
protected:
    static constexpr size_t kWidth = 1024, kHeight = 768;

    void SetUp() override {
        Ref<OBError> error;
        context = GLContext::make(&error);
        ASSERT_TRUE(context) << "EGL is missing";
        ASSERT_TRUE(context->makeCurrent(&error));
        show = UXLayer::make();
        show->setFrame(GFRectMake(0, 0, double(kWidth), double(kHeight)));
        animation = SWAnimationContext::makeWithShowSize({double(kWidth), double(kHeight)}, 1, show.get(), true);
        outgoingImage = slideImage(kWidth, kHeight, kRed);
        incomingImage = slideImage(kWidth, kHeight, kBlue);
    }
    void TearDown() override {
        end();
        target = nullptr;
        GLContext::clearCurrent();
        UXToolkitTest::TearDown();
    }

    // The effect made, told of the begin over fresh textures of both slides, with the target bound.
    template <class Effect>
    Ref<Effect> begin(uint64_t direction, bool motionBlur) {
        end();
        Ref<Effect> made = Effect::make();
        made->initWithAnimationContext(animation.get());
        made->setShouldDrawMotionBlur(motionBlur);
        effect = made;
        const size_t scale = imageScale;
        textures = {RVDTexturedRectangle::makeWithImage(scale == 1 ? outgoingImage : slideImage(kWidth * scale, kHeight * scale, kRed)),
                    RVDTexturedRectangle::makeWithImage(scale == 1 ? incomingImage : slideImage(kWidth * scale, kHeight * scale, kBlue))};
        plugin = SWAnimationPluginContext::make();
        plugin->setRendererType(2);
        plugin->setTextures(&textures);
        plugin->setDirection(direction);
        plugin->setDuration(1);
        if (!target) target = RVDGLFrameBuffer::makeWithSize({double(kWidth), double(kHeight)});
        target->bindFramebuffer();
        made->animationWillBeginWithContext(plugin.get());
        return made;
    }
    Ref<GFImage> frameAt(double percent) {
        target->bindFramebuffer();
        plugin->setPercent(percent);
        dynamic_cast<SWFrameAnimator*>(effect.get())->renderFrameWithContext(plugin.get());
        return GLReadback::image(*context, 0, 0, int64_t(kWidth), int64_t(kHeight));
    }
    // The frame drawn last, written out as PNG and read back.
    Ref<GFImage> pngRoundTrip(const std::string& name) {
        std::optional<OBData> png = GLReadback::pngData(*context, 0, 0, int64_t(kWidth), int64_t(kHeight));
        if (!png) return nullptr;
        const auto path = std::filesystem::temp_directory_path() / ("swtransition-" + name + ".png");
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png->bytes()), std::streamsize(png->length()));
        Ref<GFImage> image = GFImage::makeWithContentsOfFile(path.string());
        std::filesystem::remove(path);
        return image;
    }
    // Frames at 0, ½ and 1 (with frames between, as a renderer draws them): the start is the outgoing slide,
    // the end the incoming one, the middle neither; the frame at `mixedAt` shows some of each.
    void expectStartMiddleEnd(const std::string& name, double tolerance = 0.002, double mixedAt = 0.5) {
        Ref<GFImage> start = frameAt(0);
        Ref<GFImage> startPNG = pngRoundTrip(name + "-0");
        frameAt(0.25);
        Ref<GFImage> middle = frameAt(0.5);
        Ref<GFImage> mixed = mixedAt == 0.5 ? middle : frameAt(mixedAt);
        frameAt(0.98);
        Ref<GFImage> finish = frameAt(1);
        Ref<GFImage> finishPNG = pngRoundTrip(name + "-100");
        ASSERT_TRUE(startPNG && finishPNG) << name;
        EXPECT_LE(mismatchShare(*start, *outgoingImage), tolerance) << name << ": the start is the outgoing slide";
        EXPECT_LE(mismatchShare(*startPNG, *outgoingImage), tolerance) << name;
        EXPECT_LE(mismatchShare(*finish, *incomingImage), tolerance) << name << ": the end is the incoming slide";
        EXPECT_LE(mismatchShare(*finishPNG, *incomingImage), tolerance) << name;
        EXPECT_GT(mismatchShare(*middle, *outgoingImage), 0.1) << name << ": the middle differs from both";
        EXPECT_GT(mismatchShare(*middle, *incomingImage), 0.1) << name;
        EXPECT_GT(shareLedBy(*mixed, true), 0.05) << name << ": some of the outgoing slide shows at " << mixedAt;
        EXPECT_GT(shareLedBy(*mixed, false), 0.05) << name << ": and some of the incoming one";
    }
    void end() {
        if (effect && plugin) effect->animationDidEndWithContext(plugin.get());
        effect = nullptr;
        for (const Ref<RVDTexturedRectangle>& t : textures)
            if (t) t->releaseSingleTexture();
    }

    Ref<GLContext> context;
    Ref<UXLayer> show;
    Ref<SWAnimationContext> animation;
    Ref<GFImage> outgoingImage, incomingImage;
    // The slides' images have this many pixels to a show point (the frames are compared at one).
    size_t imageScale = 1;
    Ref<SWAnimationEffect> effect;
    SWAnimationPluginContext::Textures textures;
    Ref<SWAnimationPluginContext> plugin;
    Ref<RVDGLFrameBuffer> target;
};

}  // namespace swtransitiontest
