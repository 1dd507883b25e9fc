#pragma once
// An effect that draws whole frames: "renderFrameWithContext:" draws the frame for the context's percent
// into the bound frame buffer. It may not assume it is called for every percent in turn.

#include "app/textbook/slideshows/animations/SWAnimationPlugin.h"

class SWAnimationPluginFrameRendering : public virtual SWAnimationPlugin {
public:
    virtual void renderFrameWithContext(SWAnimationPluginContext* context) = 0;
};
