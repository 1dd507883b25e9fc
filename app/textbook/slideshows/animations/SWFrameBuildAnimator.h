#pragma once
// A build effect: a frame renderer over one object's texture that says first how large a rectangle of the show
// it draws in ("frameOfEffectWithFrame:context:"; an empty answer draws nothing). The class answers
// "maxChunkCountToAnimate" and "requiresSingleTexturePerStage" when it registers them.

#include "app/textbook/slideshows/animations/SWAnimationPluginFrameRendering.h"
#include "platform/draw/GFGeometry.h"

class SWFrameBuildAnimator : public SWAnimationPluginFrameRendering {
public:
    virtual GFRect frameOfEffectWithFrame_context(GFRect frame, SWAnimationPluginContext* context) = 0;
};
