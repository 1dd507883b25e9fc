#pragma once
// A transition effect: a frame renderer over the outgoing (texture 0) and incoming (texture 1) slides.

#include "app/textbook/slideshows/animations/SWAnimationPluginFrameRendering.h"

class SWFrameAnimator : public SWAnimationPluginFrameRendering {};
