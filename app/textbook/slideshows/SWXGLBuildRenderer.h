#pragma once
// Plays one GL build of one object in the newer player: the object's image becomes a texture, a transparent
// GL layer of the rectangle the effect asks for is put over the show, the object's own layer is hidden while
// the effect draws percent 0 to 1 over the build record's duration, and at the end the GL layer goes and the
// object's layer is shown (build in) or stays hidden (build out); the end goes to the target on a later turn.
// The effect's begin hook runs once, followed by one warm-up frame at 0.5 into a throw-away 32 × 32 buffer.
// A build that cannot draw (no texture or one past the GL limits, no GL context, an empty effect rectangle)
// puts the object in its final state at once and sends the end after the delay. Main thread only.

#include "app/textbook/slideshows/animations/SWAnimationPluginContext.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFGeometry.h"

#include <cstdint>

class OBClass;
class OBRegistry;
class RVDGLLayer;
class SWAnimatedBuild;
class SWAnimationContext;
class SWXSession;
class SWXZinjoEffect;

class SWXGLBuildRenderer : public OBObject {
public:
    // "initWithEffectClass:direction:duration:effect:session:" (the build record's duration rules).
    static Ref<SWXGLBuildRenderer> makeWithEffectClass(OBClass* effectClass, uint64_t direction, double duration,
                                                       SWXZinjoEffect* effect, SWXSession* session);
    ~SWXGLBuildRenderer() override;

    void setupPluginContext();
    void setupGLLayerWithFrame(GFRect frame);
    void prepareAnimations();
    OBObject* loadPluginIfNeeded();
    void p_notifyPluginOfAnimationWillBeginIfNeeded();
    bool addAnimationsAtLayerTime(double time);
    bool shouldDrawFrameAtLayerTime(double) { return true; }
    void drawFrameAtLayerTime(double time);
    void animateAfterDelay(double delay);
    void updateAnimationsForLayerTime(double time);
    void replaceGLLayerWithProxy();
    void tearDownGLLayer();
    void removeAnimationsAndFinish(bool finished);
    void stopAnimations() { removeAnimationsAndFinish(false); }
    void registerForBuildEndCallback_target(OBSel selector, OBObject* target);
    void displayMaskDidChange();

    SWAnimatedBuild* animatedBuild() const noexcept { return mAnimatedBuild.get(); }
    void setAnimatedBuild(SWAnimatedBuild* build);
    SWAnimationPluginContext* pluginContext() const noexcept { return pluginContext_.get(); }
    SWAnimationContext* animationContext() const noexcept { return mAnimationContext.get(); }
    RVDGLLayer* glLayer() const noexcept { return mGLLayer.get(); }
    const SWAnimationPluginContext::Textures& textures() const noexcept { return mTextures; }
    bool animationRanToCompletion() const noexcept { return mAnimationRanToCompletion; }
    double percent() const noexcept { return mPercent; }

    static void obRegister(OBRegistry&);

private:
    SWXGLBuildRenderer() = default;
    static Ref<SWXGLBuildRenderer> makeExposed(OBObject* effectClass, uint64_t direction, double duration,
                                               OBObject* effect, OBObject* session);
    void registerExposed(const std::string& selector, OBObject* target);
    void setAnimatedBuildExposed(OBObject* build);
    void p_generateTextures();
    bool p_canDraw() const;
    // The object in its final state at once, the GL layer gone and the end sent after the delay.
    void p_endWithoutDrawing(double delay);
    void p_sendEndAfterDelay(double delay);
    void p_releaseTextures();
    void p_showObjectLayer(bool shown);
    void p_warmUp();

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
    bool mAreAnimationsPrepared = false;
    bool mAnimationDidStart = false;
    bool mForceRenderOfFirstFrame = false;
    double mStartTime = 0;
    double mDelayTime = 0;
    double mNonRealtimeLayerTime = 0;
    Weak<OBObject> mBuildEndCallbackTarget;
    OBSel mBuildEndCallbackSelector;
    Ref<SWAnimatedBuild> mAnimatedBuild;
    Ref<SWAnimationPluginContext> pluginContext_;
    double mPercent = 0;
};
