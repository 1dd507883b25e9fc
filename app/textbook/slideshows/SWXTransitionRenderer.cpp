/*
 * Plays one GL transition from an outgoing to an incoming slide image. animateWithDelay() makes
 * both textures, puts a GL layer with a still first frame on the show layer and starts it; the
 * layer then asks back whether to draw, and the plugin effect renders each frame. When the
 * duration has passed, or at once when drawing is impossible, the GL layer gives way to a plain
 * image layer and the registered target hears of the end. Effect and session are locked at each
 * use, so either may be gone by then.
 */
#include "app/textbook/slideshows/SWXTransitionRenderer.h"

#include "app/textbook/slideshows/SWXQuietTransaction.h"
#include "app/textbook/slideshows/SWXSession.h"
#include "app/textbook/slideshows/SWXZinjoEffect.h"
#include "app/textbook/slideshows/animations/SWAnimationContext.h"
#include "app/textbook/slideshows/animations/SWAnimationPluginFrameRendering.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRegistry.h"
#include "platform/dispatch/OBObject+OBPerforming.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/gl/RVDGLLayer.h"
#include "platform/frameworks/rvreading/gl/RVDTexturedRectangle.h"
#include "platform/gl/GLContext.h"
#include "platform/gl/GLFunctions.h"
#include "platform/ui/UXLayer.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(SWXTransitionRenderer);

namespace {

SWAnimationPluginFrameRendering* frameRenderer(OBObject* plugin) {
    return dynamic_cast<SWAnimationPluginFrameRendering*>(plugin);
}

}  // namespace

Ref<SWXTransitionRenderer> SWXTransitionRenderer::makeWithEffectClass(OBClass* effectClass, uint64_t direction,
                                                                      double duration, SWXZinjoEffect* effect,
                                                                      SWXSession* session) {
    Ref<SWXTransitionRenderer> r = adopt(new SWXTransitionRenderer());
    r->mEffect = effect;
    // Set before the init below, whose p_showLayer() reads the session.
    r->mSession = session;
    UXLayer* show = session ? session->showLayer() : nullptr;
    r->initWithEffectClass(effectClass, direction, duration, show ? show->bounds().size : GFSizeZero);
    return r;
}

// Takes plain objects for calls by selector. An argument of the wrong kind becomes null; without
// an effect class there is no plugin, and the transition ends without drawing.
Ref<SWXTransitionRenderer> SWXTransitionRenderer::makeExposed(OBObject* effectClass, uint64_t direction,
                                                              double duration, OBObject* effect, OBObject* session) {
    return makeWithEffectClass(dynamic_cast<OBClass*>(effectClass), direction, duration,
                               dynamic_cast<SWXZinjoEffect*>(effect), dynamic_cast<SWXSession*>(session));
}

void SWXTransitionRenderer::initWithEffectClass(OBClass* effectClass, uint64_t direction, double duration,
                                                GFSize showSize) {
    mEffectClass = effectClass;
    mDirection = direction;
    mDuration = duration;
    mAnimationContext = SWAnimationContext::makeWithShowSize(showSize, 1, p_showLayer(), true);
}

SWXTransitionRenderer::~SWXTransitionRenderer() { teardown(); }

UXLayer* SWXTransitionRenderer::p_showLayer() const {
    Ref<SWXSession> session = mSession.lock();
    return session ? session->showLayer() : nullptr;
}

// Index 0 is the outgoing and 1 the incoming slide. A lost effect or a shorter list gives an empty
// name, which p_imageForTextureName() turns into no image.
std::string SWXTransitionRenderer::p_textureName(size_t index) const {
    Ref<SWXZinjoEffect> effect = mEffect.lock();
    if (!effect || index >= effect->textures().size()) return {};
    return effect->textures()[index];
}

Ref<GFImage> SWXTransitionRenderer::p_imageForTextureName(const std::string& name) const {
    Ref<SWXSession> session = mSession.lock();
    return session && !name.empty() ? session->GFImageForTextureName(name) : nullptr;
}

// One context serves the whole transition and is refilled before each plugin call, as percent,
// direction and duration can change between calls.
void SWXTransitionRenderer::setupPluginContext() {
    if (!mContext) mContext = SWAnimationPluginContext::make();
    mContext->setRendererType(2);
    mContext->setTextures(&mTextures);
    mContext->setPercent(mPercent);
    mContext->setDuration(mDuration);
    mContext->setDirection(mDirection);
}

OBObject* SWXTransitionRenderer::plugin() {
    // Made on first need. An instance that cannot render frames is not kept, so mPlugin, when set,
    // passes the cast in frameRenderer().
    if (mPlugin || !mEffectClass) return mPlugin.get();
    Ref<OBObject> made = mEffectClass->makeInstance();
    if (SWAnimationPluginFrameRendering* effect = frameRenderer(made.get())) {
        effect->initWithAnimationContext(mAnimationContext.get());
        mPlugin = made;
    }
    return mPlugin.get();
}

void SWXTransitionRenderer::p_generateTextures() {
    mTextures.clear();
    for (size_t i = 0; i < 2; ++i) {
        Ref<GFImage> image = p_imageForTextureName(p_textureName(i));
        // A missing image keeps its place as null, so index 1 still means the incoming slide and
        // p_canDraw() can refuse.
        mTextures.push_back(image ? RVDTexturedRectangle::makeWithImage(image) : nullptr);
    }
    mTexturesMade = true;
}

bool SWXTransitionRenderer::p_canDraw() const {
    if (!mGLLayer || !mGLLayer->context() || !mPlugin) return false;
    // all_of is true for an empty list, so before the textures are made, layer, context and plugin
    // alone decide.
    return std::all_of(mTextures.begin(), mTextures.end(), [&](const Ref<RVDTexturedRectangle>& t) {
        return t && mGLLayer->context()->checkSize(int64_t(t->image()->width()), int64_t(t->image()->height()));
    });
}

void SWXTransitionRenderer::p_initGLLayerIfNeeded() {
    if (mGLLayer) return;
    UXLayer* show = p_showLayer();
    mGLLayer = RVDGLLayer::makeWithFrame(show ? show->bounds() : GFRectZero, true, this);
    mStartTime = 0;
    mDelayTime = 0;
    // The order matters from here: plugin() must run before p_canDraw(), which looks at mPlugin,
    // and the forced frame at percent 0 is drawn before the layer joins the show, so that it does
    // not appear empty.
    mForceRenderFirstFrame = true;
    plugin();
    if (p_canDraw()) mGLLayer->displayAtCurrentLayerTime();
    SWXQuietTransaction quiet;
    if (show) show->addSublayer(mGLLayer.get());
}

void SWXTransitionRenderer::animateWithDelay(double delay) {
    if (!mTexturesMade) {
        // Textures come first because making the layer already draws a frame.
        p_generateTextures();
        p_initGLLayerIfNeeded();
    }
    addAnimationsAtTime_relativeToCurrentMediaTime(delay, true);
    // With a missing slide image, plugin or context the transition ends at once, so a target
    // waiting for the end still hears of it.
    if (!p_canDraw()) {
        p_endWithoutDrawing();
        return;
    }
    mIsRealtime = true;
    mGLLayer->startAnimation();
}

bool SWXTransitionRenderer::addAnimationsAtTime_relativeToCurrentMediaTime(double time, bool relative) {
    p_initGLLayerIfNeeded();
    // At media time 100 a relative delay of 0.5 starts the transition at 100.5; an absolute time
    // is taken as it is.
    mStartTime = relative ? UXCurrentMediaTime() + time : time;
    mDelayTime = 0;
    return true;
}

void SWXTransitionRenderer::teardown() {
    if (mGLLayer) mGLLayer->stopAnimation();
    // A completed run has already removed its animations. An interrupted one does so here, while
    // the plugin still exists to be told of the end; the registered target is not called.
    if (!mAnimationRanToCompletion && mGLLayer) removeAnimations();
    mPlugin = nullptr;
    if (mGLLayer) mGLLayer->teardown();
}

Ref<UXLayer> SWXTransitionRenderer::p_layerForTexture(size_t index) const {
    if (index >= mTextures.size() || !mTextures[index]) return nullptr;
    Ref<UXLayer> layer = UXLayer::make();
    layer->setFrame(mGLLayer ? mGLLayer->frame() : GFRectZero);
    layer->setContents(mTextures[index]->image());
    return layer;
}

void SWXTransitionRenderer::removeLayerAfterAnimation() {
    if (!mGLLayer) return;
    SWXQuietTransaction quiet;
    UXLayer* super = mGLLayer->superlayer();
    // A completed transition leaves the incoming picture, an interrupted one the outgoing. It goes
    // in above the GL layer before that is removed, so the show has no gap.
    if (Ref<UXLayer> slide = p_layerForTexture(mAnimationRanToCompletion ? 1 : 0); slide && super)
        super->insertSublayer_above(slide.get(), mGLLayer.get());
    mGLLayer->removeFromSuperlayer();
}

void SWXTransitionRenderer::p_releaseTextures() {
    for (const Ref<RVDTexturedRectangle>& t : mTextures)
        if (t) t->releaseSingleTexture();
    mTextures.clear();
}

void SWXTransitionRenderer::removeAnimations() {
    if (!mGLLayer) return;
    mGLLayer->stopAnimation();
    // If the GL context cannot be made current, the plugin's end call and the texture release are
    // skipped, but the layers are still exchanged.
    const bool current = mGLLayer->setCurrentContext();
    static const OBSel didEnd = obSel("animationDidEndWithContext:");
    // The end goes just to a plugin that was told of the begin. Clearing the flag below keeps a
    // second removal from telling it twice.
    if (mWasPluginNotifiedOfAnimationStart && current && mPlugin && obRespondsToSelector(mPlugin.get(), didEnd)) {
        setupPluginContext();
        mGLLayer->lock();
        frameRenderer(mPlugin.get())->animationDidEndWithContext(mContext.get());
        mGLLayer->unlock();
    }
    mWasPluginNotifiedOfAnimationStart = false;
    // Must come before the textures are cleared, as the replacement layer takes its image from
    // them.
    removeLayerAfterAnimation();
    mGLLayer->setAnimationDelegate(nullptr);
    mPlugin = nullptr;
    if (current) p_releaseTextures();
    mTextures.clear();
    mGLLayer->teardown();
}

void SWXTransitionRenderer::registerForTransitionEndCallback_target(OBSel selector, OBObject* target) {
    mTransitionEndCallbackSelector = selector;
    mTransitionEndCallbackTarget = target;
}

void SWXTransitionRenderer::registerExposed(const std::string& selector, OBObject* target) {
    registerForTransitionEndCallback_target(obSel(selector), target);
}

// With a start at 100.5, a frame at 100.2 is forced to show percent 0. drawFrameAtLayerTime()
// clears the flag, so it is set anew for each frame of the delay.
bool SWXTransitionRenderer::shouldDrawFrameAtLayerTime(double time) {
    if (mForceRenderFirstFrame) return true;
    if (time < mStartTime) {
        mForceRenderFirstFrame = true;
        return true;
    }
    return !mAnimationRanToCompletion;
}

void SWXTransitionRenderer::drawFrameAtLayerTime(double time) {
    SWAnimationPluginFrameRendering* effect = frameRenderer(plugin());
    if (!effect) return;
    static const OBSel willBegin = obSel("animationWillBeginWithContext:");
    // The begin is told once, ahead of the first frame, which can be the still one drawn before
    // the delay.
    if (!mWasPluginNotifiedOfAnimationStart && obRespondsToSelector(mPlugin.get(), willBegin)) {
        setupPluginContext();
        effect->animationWillBeginWithContext(mContext.get());
        mWasPluginNotifiedOfAnimationStart = true;
    }
    const double t = mIsRealtime ? time : 0;
    // With start 100.5 and duration 2, time 101.5 gives elapsed 1 and percent 0.5; time 102.7
    // gives 1.1, which is capped to 1 and completes the transition.
    const double elapsed = t - mStartTime - mDelayTime;
    // A duration that is no positive number completes on the first frame after the start.
    const double q = mDuration > 0 && std::isfinite(mDuration) ? elapsed / mDuration : (elapsed >= 0 ? 1 : 0);
    // A forced first frame shows percent 0 and never ends the transition.
    mAnimationRanToCompletion = !mForceRenderFirstFrame && q >= 1;
    mPercent = std::isnan(q) ? 1 : std::min(q, 1.0);
    if (mForceRenderFirstFrame) mPercent = 0;
    mForceRenderFirstFrame = false;
    setupPluginContext();
    effect->renderFrameWithContext(mContext.get());
    if (!mIsRealtime) mGLLayer->context()->gl().glFinish();
    if (mAnimationRanToCompletion) {
        // Holds this object to the end of the block, in case the removal drops the last other
        // reference to it.
        Ref<SWXTransitionRenderer> keep(this);
        removeAnimations();
        p_sendEnd();
    }
}

void SWXTransitionRenderer::p_sendEnd() {
    // The target is locked at send time; one that has gone or lacks the selector is passed over.
    // The call is posted with delay 0 instead of made directly, so it does not run inside the
    // drawing of the last frame.
    Ref<OBObject> target = mTransitionEndCallbackTarget.lock();
    if (target && mTransitionEndCallbackSelector && obRespondsToSelector(target.get(), mTransitionEndCallbackSelector))
        obPerformSelectorAfterDelay(target.get(), mTransitionEndCallbackSelector, {}, 0);
}

void SWXTransitionRenderer::p_endWithoutDrawing() {
    // Set first, so that removeLayerAfterAnimation() leaves the incoming slide if its image
    // exists.
    mAnimationRanToCompletion = true;
    if (mGLLayer) mGLLayer->stopAnimation();
    removeAnimations();
    p_sendEnd();
}

void SWXTransitionRenderer::obRegister(OBRegistry& r) {
    using R = SWXTransitionRenderer;
    // The init and the callback registration are bound to their exposed variants, which take plain
    // objects and a selector string and convert them.
    r.def<R, OBObject>("SWXTransitionRenderer")
        .ivar("mDirection", &R::mDirection)
        .ivar("mAnimationRanToCompletion", &R::mAnimationRanToCompletion)
        .ivar("mWasPluginNotifiedOfAnimationStart", &R::mWasPluginNotifiedOfAnimationStart)
        .ivar("mIsRealtime", &R::mIsRealtime)
        .ivar("mForceRenderFirstFrame", &R::mForceRenderFirstFrame)
        .ivar("mStartTime", &R::mStartTime)
        .ivar("mDelayTime", &R::mDelayTime)
        .ivar("mPercent", &R::mPercent)
        .ivar("mDuration", &R::mDuration)
        .classMethod("initWithEffectClass:direction:duration:effect:session:", &R::makeExposed)
        .exposed("setupPluginContext", &R::setupPluginContext)
        .exposed("plugin", &R::plugin)
        .exposed("animateWithDelay:", &R::animateWithDelay)
        .exposed("addAnimationsAtTime:relativeToCurrentMediaTime:", &R::addAnimationsAtTime_relativeToCurrentMediaTime)
        .exposed("teardown", &R::teardown)
        .exposed("removeLayerAfterAnimation", &R::removeLayerAfterAnimation)
        .exposed("removeAnimations", &R::removeAnimations)
        .exposed("registerForTransitionEndCallback:target:", &R::registerExposed)
        .exposed("shouldDrawFrameAtLayerTime:", &R::shouldDrawFrameAtLayerTime)
        .exposed("drawFrameAtLayerTime:", &R::drawFrameAtLayerTime)
        .exposed("displayMaskDidChange", &R::displayMaskDidChange)
        .exposed("animationContext", &R::animationContext)
        .property("direction", &R::direction, &R::setDirection)
        .property("duration", &R::duration, &R::setDuration);
}
