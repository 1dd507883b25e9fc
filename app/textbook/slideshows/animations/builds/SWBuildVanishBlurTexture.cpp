/*
 * Makes the Vanish build's blur levels and registers their class, whose accessors come from the
 * level type it shares with the Blur build.
 */
#include "app/textbook/slideshows/animations/builds/SWBuildVanishBlurTexture.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(SWBuildVanishBlurTexture);

// Bounds are not given here; the build sets them later, once the union of all level frames is
// known.
Ref<SWBuildVanishBlurTexture> SWBuildVanishBlurTexture::makeWithTexture(Ref<RVDGLTextureInfo> texture, GFRect frame,
                                                                        double blurAmount) {
    return adopt(new SWBuildVanishBlurTexture(std::move(texture), frame, blurAmount));
}

void SWBuildVanishBlurTexture::obRegister(OBRegistry& r) {
    using T = SWBuildVanishBlurTexture;
    // Its own class of the root object, as the files and tools know it.
    r.def<T, OBObject>("SWBuildVanishBlurTexture")
        .exposed("textureName", &T::textureName)
        .exposed("frame", &T::frame)
        .exposed("bounds", &T::bounds)
        .exposed("blurAmount", &T::blurAmount)
        .exposed("teardown", &T::teardown);
}
