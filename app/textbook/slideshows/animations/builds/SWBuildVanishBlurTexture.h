#pragma once
// One pre-blurred level of the Vanish build's flare: the same record as the Blur build's level.

#include "app/textbook/slideshows/animations/builds/SWBuildBlurTexture.h"

class SWBuildVanishBlurTexture : public SWBuildBlurTexture {
public:
    // "initWithTextureName:frame:blurAmount:".
    static Ref<SWBuildVanishBlurTexture> makeWithTexture(Ref<RVDGLTextureInfo> texture, GFRect frame, double blurAmount);

    static void obRegister(OBRegistry&);

private:
    using SWBuildBlurTexture::SWBuildBlurTexture;
};
