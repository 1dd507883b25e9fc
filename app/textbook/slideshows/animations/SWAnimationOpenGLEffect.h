#pragma once
// An object some builds draw through: set up once, drawn at a percent, torn down with the textures it used.
// The renderers never call it.

#include "platform/core/OBValue.h"

class SWAnimationOpenGLEffect {
public:
    virtual ~SWAnimationOpenGLEffect() = default;
    virtual void setupEffectIfNecessary() = 0;
    virtual void renderEffectAtPercent(double percent) = 0;
    virtual void teardownEffectWithTextures(const OBArray& textures) = 0;
};
