#pragma once
// The Droplet transition: the outgoing slide ripples away like water struck by a drop, fading by the percent,
// over the incoming slide, which fades in beneath it. The ripple is the droplet shader's, from a handful of
// constants set once at the begin.

#include "app/textbook/slideshows/animations/SWAnimationEffect.h"
#include "app/textbook/slideshows/animations/SWFrameAnimator.h"
#include "platform/draw/GFGeometry.h"

class OBRegistry;
class RVDGLDataBuffer;
class RVDGLShader;

class SWTransitionDroplet : public SWAnimationEffect, public SWFrameAnimator {
public:
    static Ref<SWTransitionDroplet> make();
    ~SWTransitionDroplet() override;

    static OBValue animationName() { return OBValue("orivane:droplet"); }
    static int32_t animationCategory() { return 201; }
    static OBValue supportedTypes() { return OBValue::array({OBValue(int32_t(3))}); }
    static uint64_t directionType() { return 8; }
    static OBValue defaultAttributes();
    static OBValue thumbnailImageNameForType(int32_t) { return OBValue("SWTransitionDroplet-thumbnail"); }

    void animationWillBeginWithContext(SWAnimationPluginContext* context) override;
    void renderFrameWithContext(SWAnimationPluginContext* context) override;
    void animationDidEndWithContext(SWAnimationPluginContext* context) override;

    void p_setupShaders();
    // Both rectangles over the frame; made again, with a report, when they already are.
    void p_setupDataBuffersWithFrameRect(GFRect rect);

    RVDGLDataBuffer* dropletDataBuffer() const noexcept { return mDropletDataBuffer.get(); }

    static void obRegister(OBRegistry&);

private:
    SWTransitionDroplet() = default;
    void p_teardown();

    Ref<RVDGLShader> mQuadShader;
    Ref<RVDGLDataBuffer> mQuadDataBuffer;
    Ref<RVDGLShader> mDropletShader;
    Ref<RVDGLDataBuffer> mDropletDataBuffer;
};
