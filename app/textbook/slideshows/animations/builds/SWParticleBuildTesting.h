/*
 * Runs a build animator against a real GL context and measures what it leaves in an offscreen
 * buffer. SetUp() makes the context and the animation context; begin() fills the remaining members
 * and starts the effect; frameAt() sets the percent, renders and reads the buffer back. The pixel
 * helpers place image pixels on the slide through effectFrame and object, so they too need begin()
 * first. endEffect() closes the run with the same plug-in context.
 */
#pragma once
// For the particle builds' tests (Diffuse, Anvil, Sparkle): a 1024 × 768 slide on llvmpipe, one green object texture at a frame, a build record
// and a plug-in context, an effect begun over them with a frame buffer of its effect rectangle, frames read
// back and judged as the effect rectangle of a white slide.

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

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace swbuildtest {

// The same colour objectImage() fills in; the two must change together or differencesFromSlide()
// counts the whole object as different.
inline const GFPixel green{0, 200, 0, 255};
inline const GFPixel white{255, 255, 255, 255};

inline Ref<GFImage> objectImage(size_t width, size_t height) {
    std::vector<uint8_t> bytes(width * height * 4);
    // The vector starts zeroed, so red and blue stay 0 and only green and alpha are written.
    for (size_t i = 0; i < width * height; ++i) bytes[i * 4 + 1] = 200, bytes[i * 4 + 3] = 255;
    return GFImage::makeWithPixelBuffer(width, height, GFBitmapFormat::RGBA, std::move(bytes), width * 4);
}

inline GFPixel at(const GFImage& image, size_t x, size_t y) {
    return GFPixel::read(image.bytes(), image.bytesPerRow(), image.format(), x, y);
}

// A premultiplied pixel drawn over white.
inline GFPixel overWhite(GFPixel p) {
    // Premultiplied colour needs only the white that shows through added: 100 at alpha 128 gives
    // 100 + 127 = 227. The limit matters where a colour exceeds its alpha: 200 at alpha 100 gives
    // 355, which would wrap to 99 in a byte.
    auto c = [&](uint8_t v) { return uint8_t(std::min(255, int(v) + 255 - int(p.alpha))); };
    return {c(p.red), c(p.green), c(p.blue), 255};
}

// Holds everything one effect needs for a run. The plug-in context is given the address of the
// textures member, so that list has to live as long as the plug-in is used.
class Stage : public UXToolkitTest {
protected:
    void SetUp() override {
        // A fixed seed for each test, so that random particles come out the same on every run.
        RVURandomSeed(5);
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
    // The effect initialised, asked for its rectangle and begun over a green object at `frame`.
    void begin(SWFrameBuildAnimator* animator, int32_t type, uint64_t direction, double duration, GFRect frame) {
        // Kept for insideObject(), which later tells object pixels from slide pixels.
        object = frame;
        SWAnimatedBuild::Parameters p;
        p.buildType = type;
        p.duration = duration;
        p.direction = direction;
        record = SWAnimatedBuild::make(p);
        animator->initWithAnimationContext(animation.get());
        // An object with no width or height still gets an image of at least one pixel, while the
        // texture's frame below keeps the true size.
        texture = RVDTexturedRectangle::makeWithImage(
            objectImage(size_t(std::max(1.0, frame.size.width)), size_t(std::max(1.0, frame.size.height))));
        texture->setFrame(GFRectMake(0, 0, frame.size.width, frame.size.height));
        // The y passed on is the object's far edge, not its origin: y 300 and height 90 give 390.
        texture->setFrameOnCanvas(GFRectMake(frame.origin.x, GFRectGetMaxY(frame), frame.size.width, frame.size.height));
        textures = {texture};
        plugin = SWAnimationPluginContext::make();
        plugin->setRendererType(2);
        plugin->setAnimatedBuild(record.get());
        plugin->setDuration(duration);
        plugin->setTextures(&textures);
        // Asked only once the plug-in has its record, duration and textures, so the animator can
        // read them while working out the rectangle.
        effectFrame = animator->frameOfEffectWithFrame_context(frame, plugin.get());
        // An effect rectangle without width falls back to a 16 × 16 buffer, so even an empty
        // effect can be begun and drawn.
        target = RVDGLFrameBuffer::makeWithSize(effectFrame.size.width > 0 ? effectFrame.size : GFSize{16, 16});
        ASSERT_TRUE(target);
        target->bindFramebuffer();
        // The parameter hides the member of the same name, hence the explicit this.
        this->animator = animator;
        animator->animationWillBeginWithContext(plugin.get());
    }
    Ref<GFImage> frameAt(double percent, bool warmingUp = false) {
        // Bound again for each frame, as the effect or the test may have bound another buffer
        // since.
        target->bindFramebuffer();
        plugin->setPercent(percent);
        plugin->setIsWarmingUp(warmingUp);
        animator->renderFrameWithContext(plugin.get());
        // The flag covers this one frame; left on, it would carry over to calls such as
        // endEffect().
        plugin->setIsWarmingUp(false);
        // Measured from the target and not from effectFrame, so the 16 × 16 fallback reads back
        // correctly too.
        const GFSize s = target->size();
        return GLReadback::image(*context, 0, 0, int64_t(s.width), int64_t(s.height));
    }
    void endEffect() { animator->animationDidEndWithContext(plugin.get()); }
    bool insideObject(size_t x, size_t y) const {
        // Tests the pixel's centre. With the object at x 400 and the effect rectangle at 256,
        // column 143 has its centre at 399.5 and is outside; column 144, at 400.5, is inside.
        return GFRectContainsPoint(object, GFPointMake(effectFrame.origin.x + double(x) + 0.5,
                                                       effectFrame.origin.y + double(y) + 0.5));
    }
    // Pixels of the frame over white that differ from the white slide, with or without the green object.
    size_t differencesFromSlide(const GFImage& image, bool withObject) const {
        size_t differences = 0;
        for (size_t y = 0; y < image.height(); ++y)
            for (size_t x = 0; x < image.width(); ++x) {
                const GFPixel expected = withObject && insideObject(x, y) ? green : white;
                // A tolerance of 4 lets rounding in blending pass without counting as a
                // difference.
                if (!overWhite(at(image, x, y)).isNear(expected, 4)) ++differences;
            }
        return differences;
    }
    // Compares whole rows at the first image's stride, so both images need the same layout, as two
    // frames of one target have.
    static bool samePixels(const GFImage& a, const GFImage& b) {
        return a.width() == b.width() && a.height() == b.height() &&
               std::equal(a.bytes(), a.bytes() + a.bytesPerRow() * a.height(), b.bytes());
    }
    // Lit pixels outside the object.
    size_t litOutside(const GFImage& image) const {
        size_t lit = 0;
        for (size_t y = 0; y < image.height(); ++y)
            for (size_t x = 0; x < image.width(); ++x)
                if (at(image, x, y).alpha > 8 && !insideObject(x, y)) ++lit;
        return lit;
    }
    // The frame over white, written to PNG and read back as a file.
    void writePNG(const GFImage& image, const std::string& name) {
        std::vector<uint8_t> bytes(image.width() * image.height() * 4);
        for (size_t y = 0; y < image.height(); ++y)
            for (size_t x = 0; x < image.width(); ++x) {
                const GFPixel p = overWhite(at(image, x, y));
                uint8_t* q = &bytes[(y * image.width() + x) * 4];
                q[0] = p.red, q[1] = p.green, q[2] = p.blue, q[3] = 255;
            }
        Ref<GFImage> flat = GFImage::makeWithPixelBuffer(image.width(), image.height(), GFBitmapFormat::RGBA,
                                                         std::move(bytes), image.width() * 4);
        const auto path = std::filesystem::temp_directory_path() / ("swbuild-" + name + ".png");
        const OBData png = flat->pngData();
        ASSERT_GT(png.length(), 0u);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before it is read back.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.bytes()), std::streamsize(png.length()));
        Ref<GFImage> again = GFImage::makeWithContentsOfFile(path.string());
        // Removed before the result is checked, so a failed read leaves no file behind.
        if (!std::getenv("SWBUILD_KEEP_PNG")) std::filesystem::remove(path);  // kept to look at
        ASSERT_TRUE(again) << path;
        EXPECT_EQ(again->width(), image.width());
    }

    // Declared first and therefore destroyed last, after the members that were made while it was
    // current.
    Ref<GLContext> context;
    Ref<UXLayer> show;
    Ref<SWAnimationContext> animation;
    Ref<SWAnimatedBuild> record;
    Ref<RVDTexturedRectangle> texture;
    SWAnimationPluginContext::Textures textures;
    Ref<SWAnimationPluginContext> plugin;
    Ref<RVDGLFrameBuffer> target;
    // Not owned: the test has to keep its effect alive until endEffect() has run.
    SWFrameBuildAnimator* animator = nullptr;
    GFRect effectFrame{};
    GFRect object{};
};

}  // namespace swbuildtest
