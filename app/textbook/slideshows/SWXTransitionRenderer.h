#pragma once
// Plays one GL slide transition of the newer player: the outgoing and incoming slide images become
// textures, an opaque GL layer covers the show, the effect draws percent 0 to 1 over the duration (the first
// frame at 0, synchronously, before the layer is added; percent 0 while a delay runs), and at the end the
// incoming slide's image takes the GL layer's place and the end is sent on a later turn. Torn down early, the
// outgoing slide stays and no end is sent. A transition that cannot draw (no GL context, a slide image
// missing or past the GL limits) ends at once the same way a finished one does. Main thread only.

#include "app/textbook/slideshows/animations/SWAnimationPluginContext.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFGeometry.h"

#include <cstdint>
#include <string>

class GFImage;
class OBClass;
class OBRegistry;
class RVDGLLayer;
class SWAnimationContext;
class SWAnimationPlugin;
class SWXSession;
class SWXZinjoEffect;
class UXLayer;

class SWXTransitionRenderer : public OBObject {
public:
    // "initWithEffectClass:direction:duration:effect:session:".
    static Ref<SWXTransitionRenderer> makeWithEffectClass(OBClass* effectClass, uint64_t direction, double duration,
                                                          SWXZinjoEffect* effect, SWXSession* session);
    ~SWXTransitionRenderer() override;

    void setupPluginContext();
    // The effect object, made on first call; null when the class makes none that renders frames.
    OBObject* plugin();
    void animateWithDelay(double delay);
    bool addAnimationsAtTime_relativeToCurrentMediaTime(double time, bool relative);
    void teardown();
    void removeLayerAfterAnimation();
    void removeAnimations();
    void registerForTransitionEndCallback_target(OBSel selector, OBObject* target);
    bool shouldDrawFrameAtLayerTime(double time);
    void drawFrameAtLayerTime(double time);
    void displayMaskDidChange() {}

    SWAnimationContext* animationContext() const noexcept { return mAnimationContext.get(); }
    uint64_t direction() const noexcept { return mDirection; }
    void setDirection(uint64_t direction) noexcept { mDirection = direction; }
    double duration() const noexcept { return mDuration; }
    void setDuration(double duration) noexcept { mDuration = duration; }
    RVDGLLayer* glLayer() const noexcept { return mGLLayer.get(); }
    const SWAnimationPluginContext::Textures& textures() const noexcept { return mTextures; }
    SWAnimationPluginContext* pluginContext() const noexcept { return mContext.get(); }
    bool animationRanToCompletion() const noexcept { return mAnimationRanToCompletion; }
    double percent() const noexcept { return mPercent; }

    static void obRegister(OBRegistry&);

protected:
    SWXTransitionRenderer() = default;
    void initWithEffectClass(OBClass* effectClass, uint64_t direction, double duration, GFSize showSize);

    // What the two players differ in: the layer drawn over, the names of the slides and their images.
    virtual UXLayer* p_showLayer() const;
    virtual std::string p_textureName(size_t index) const;
    virtual Ref<GFImage> p_imageForTextureName(const std::string& name) const;

private:
    static Ref<SWXTransitionRenderer> makeExposed(OBObject* effectClass, uint64_t direction, double duration,
                                                  OBObject* effect, OBObject* session);
    void registerExposed(const std::string& selector, OBObject* target);
    void p_generateTextures();
    void p_initGLLayerIfNeeded();
    // The slides can be drawn: a GL context and both images within its limits.
    bool p_canDraw() const;
    // Ends at once as a finished transition does, the end sent on a later turn.
    void p_endWithoutDrawing();
    void p_sendEnd();
    Ref<UXLayer> p_layerForTexture(size_t index) const;
    void p_releaseTextures();

    OBClass* mEffectClass = nullptr;
    Ref<OBObject> mPlugin;
    Weak<SWXZinjoEffect> mEffect;
    Weak<SWXSession> mSession;
    Ref<RVDGLLayer> mGLLayer;
    Ref<SWAnimationContext> mAnimationContext;
    SWAnimationPluginContext::Textures mTextures;
    uint64_t mDirection = 0;
    bool mAnimationRanToCompletion = false;
    bool mWasPluginNotifiedOfAnimationStart = false;
    bool mIsRealtime = false;
    bool mForceRenderFirstFrame = false;
    bool mTexturesMade = false;
    double mStartTime = 0;
    double mDelayTime = 0;
    double mPercent = 0;
    Ref<SWAnimationPluginContext> mContext;
    Weak<OBObject> mTransitionEndCallbackTarget;
    OBSel mTransitionEndCallbackSelector;
    double mDuration = 0;
};
