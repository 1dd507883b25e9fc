#pragma once
// One pre-blurred level of an object for the Blur build: its GL texture, its extent over the image's pixels
// (larger than the image by the blur's spread) and that extent within the union of all levels' extents.
// Also the making of the levels, which the Vanish build shares.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"
#include "platform/frameworks/rvreading/gl/RVDGLTextureInfo.h"
#include "platform/gl/GLFunctions.h"

#include <string>
#include <vector>

class OBRegistry;
class RVDGLFilterContext;

class RVDTexturedRectangle;

class SWBuildBlurTexture : public OBObject {
public:
    // "initWithTextureName:frame:blurAmount:" over a texture of the kit (bounds left empty).
    static Ref<SWBuildBlurTexture> makeWithTexture(Ref<RVDGLTextureInfo> texture, GFRect frame, double blurAmount);
    ~SWBuildBlurTexture() override;

    GLuint textureName() const noexcept;
    GFRect frame() const noexcept { return mFrame; }
    GFRect bounds() const noexcept { return mBounds; }
    void setBounds(GFRect bounds) noexcept { mBounds = bounds; }
    double blurAmount() const noexcept { return mBlurAmount; }
    // Deletes the texture (shared by levels that stand in for one past the limits) once; the name becomes 0.
    void teardown();
    std::string description() const override;

    static void obRegister(OBRegistry&);

protected:
    SWBuildBlurTexture(Ref<RVDGLTextureInfo> texture, GFRect frame, double blurAmount);

private:
    Ref<RVDGLTextureInfo> mTexture;
    GFRect mFrame;
    GFRect mBounds{};
    double mBlurAmount;
};

// One level as made, before an effect wraps it in its level class.
struct SWBlurLevel {
    Ref<RVDGLTextureInfo> texture;
    GFRect frame;       // over the image's pixels, y down from its top left
    double blurAmount;  // the radius
};

// The levels of a textured rectangle's image at the radii R × (i/N)² for i = 0 … N, sharpest first, each drawn
// into the bound frame buffer at the origin (as the filter context renders it) and loaded as a texture. Each
// level's frame is the blur's extent grown by `grow` of its size on every side, rounded out to whole pixels. A level past the image or
// texture limits is not made: the most blurred level that fits stands in for it and for every later one.
// Empty when not even the sharp level fits; `unionRect` is the union of the frames.
std::vector<SWBlurLevel> SWBlurLevelsForTexture(RVDTexturedRectangle* texture, RVDGLFilterContext* filters, size_t steps,
                                                double radiusMax, double grow, GFRect* unionRect);
// The steps of a "Blur Steps" constant: truncated when at least 1, else 1 (and bounded).
size_t SWBlurStepsFromConstant(double steps);
// The radius of level i of N.
double SWBlurRadiusForLevel(size_t level, size_t steps, double radiusMax);

