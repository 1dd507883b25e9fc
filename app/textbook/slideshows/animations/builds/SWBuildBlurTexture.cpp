/*
 * Makes and holds the blurred copies of an image between which an effect mixes. One Gaussian
 * filter is run over the image at rising radii, and each result is turned into a texture with the
 * frame it covers, until the radii are used up or a result no longer fits. The wrapper object then
 * keeps one such texture with its frame and radius, and its bounds are set afterwards by the
 * effect, once the union of all frames is known.
 */
#include "app/textbook/slideshows/animations/builds/SWBuildBlurTexture.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBStringFormat.h"
#include "platform/draw/GFImage.h"
#include "platform/draw/GFImageFilter.h"
#include "platform/frameworks/rvreading/gl/RVDGLFilterContext.h"
#include "platform/frameworks/rvreading/gl/RVDGLTextureInfo.h"
#include "platform/frameworks/rvreading/gl/RVDGLTextureLoader.h"
#include "platform/frameworks/rvreading/gl/RVDTexturedRectangle.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(SWBuildBlurTexture);

namespace {
// More levels than any tuning needs: each is a texture the size of the object.
constexpr size_t kMaximumSteps = 32;
}  // namespace

SWBuildBlurTexture::SWBuildBlurTexture(Ref<RVDGLTextureInfo> texture, GFRect frame, double blurAmount)
    : mTexture(std::move(texture)), mFrame(frame), mBlurAmount(blurAmount) {}

SWBuildBlurTexture::~SWBuildBlurTexture() = default;

Ref<SWBuildBlurTexture> SWBuildBlurTexture::makeWithTexture(Ref<RVDGLTextureInfo> texture, GFRect frame, double blurAmount) {
    return adopt(new SWBuildBlurTexture(std::move(texture), frame, blurAmount));
}

// 0 when there is no texture, as after teardown.
GLuint SWBuildBlurTexture::textureName() const noexcept { return mTexture ? mTexture->name() : 0; }

// Dropping the reference after the release makes a second call do nothing.
void SWBuildBlurTexture::teardown() {
    if (mTexture) mTexture->releaseTexture();
    mTexture = nullptr;
}

std::string SWBuildBlurTexture::description() const {
    const auto rect = [](GFRect r) {
        return obStringWithFormat("{{%g, %g}, {%g, %g}}", r.origin.x, r.origin.y, r.size.width, r.size.height);
    };
    return obStringWithFormat("%@: name:%d, blur:%0.1f, frame:%@, bounds:%@", OBObject::description(), int(textureName()),
                              mBlurAmount, rect(mFrame), rect(mBounds));
}

size_t SWBlurStepsFromConstant(double steps) {
    if (!(steps >= 1)) return 1;
    return size_t(std::min(steps, double(kMaximumSteps)));
}

// Squaring sets the levels closer together near the sharp end: 4 steps up to 16 give 0, 1, 4, 9
// and 16. The steps must not be 0, which SWBlurStepsFromConstant ensures.
double SWBlurRadiusForLevel(size_t level, size_t steps, double radiusMax) {
    const double t = double(level) / double(steps);
    return radiusMax * t * t;
}

std::vector<SWBlurLevel> SWBlurLevelsForTexture(RVDTexturedRectangle* texture, RVDGLFilterContext* filters, size_t steps,
                                                double radiusMax, double grow, GFRect* unionRect) {
    std::vector<SWBlurLevel> levels;
    // The null rectangle adds nothing to a union, whereas the zero rectangle would draw the origin
    // in.
    GFRect all = GFRectNull;
    if (texture && filters && texture->image()) {
        Ref<GFImageFilter> blur = GFImageFilter::filterWithName(GFGaussianBlurFilter);
        blur->setDefaults();
        blur->setValue_forKey(OBValue(texture->image()), "inputImage");
        // Both ends count, so there is one level more than there are steps; level 0 has radius 0
        // and is the sharp image.
        for (size_t i = 0; i <= steps; ++i) {
            const double radius = SWBlurRadiusForLevel(i, steps, radiusMax);
            blur->setValue_forKey(OBValue(radius), "inputRadius");
            Ref<OBError> error;
            Ref<GFImage> output = blur->outputImage(&error);
            // The extent can start at negative coordinates, because the blur spreads past the
            // image. With grow 0.5, an extent of {−10, −10, 120, 120} becomes the frame {−70, −70,
            // 240, 240}.
            const GFRect extent = blur->outputExtent();
            // Whole pixels, so every level samples on the object's own pixel grid.
            const GFRect frame = GFRectIntegral(GFRectMake(extent.origin.x - grow * extent.size.width,
                                                           extent.origin.y - grow * extent.size.height,
                                                           (1 + 2 * grow) * extent.size.width, (1 + 2 * grow) * extent.size.height));
            // A failure at any stage passes on as null, so the one check of the texture below
            // covers the filter, the bitmap and the upload.
            Ref<GFImage> bitmap = output ? RVDGLFilterContext::createImage_fromRect(*output, extent, frame, &error) : nullptr;
            Ref<RVDGLTextureInfo> made = bitmap ? RVDGLTextureLoader::textureWithImage(*bitmap, &error) : nullptr;
            if (!made) {
                // Past the limits: the most blurred level that fits serves for this one and all after it.
                if (levels.empty()) break;
                // A copy rather than a reference, because push_back may move the vector's storage.
                // If level 2 of 3 steps fails, two copies of level 1 bring the count to the full
                // four.
                const SWBlurLevel last = levels.back();
                while (levels.size() <= steps) levels.push_back(last);
                break;
            }
            // The output cannot be null here, since a texture was made from it.
            filters->drawImage_inRect_fromRect(*output, extent, GFRectMake(0, 0, frame.size.width, frame.size.height), frame);
            levels.push_back({std::move(made), frame, radius});
            all = GFRectUnion(all, frame);
        }
    }
    // Callers may pass null. Without levels they get the zero rectangle, not the null one that the
    // union started from.
    if (unionRect) *unionRect = levels.empty() ? GFRectZero : all;
    return levels;
}

void SWBuildBlurTexture::obRegister(OBRegistry& r) {
    using T = SWBuildBlurTexture;
    r.def<T, OBObject>("SWBuildBlurTexture")
        .ivar("_frame", &T::mFrame)
        .ivar("_bounds", &T::mBounds)
        .ivar("_blurAmount", &T::mBlurAmount)
        .exposed("textureName", &T::textureName)
        .exposed("frame", &T::frame)
        .exposed("bounds", &T::bounds)
        .exposed("blurAmount", &T::blurAmount)
        .exposed("teardown", &T::teardown);
}
