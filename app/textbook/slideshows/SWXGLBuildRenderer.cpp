/*
 * Plays an object's build by drawing its image through an effect plugin on a GL layer that stands
 * in for the object's own. prepareAnimations loads the plugin, makes the texture and sets up the
 * layer. animateAfterDelay then runs on the layer's clock, while addAnimationsAtLayerTime with
 * updateAnimationsForLayerTime lets a caller supply the times. drawFrameAtLayerTime turns time
 * into a percentage and, at 1, tears the run down, settles whether the object shows and posts the
 * end callback. Plugin, textures, layer and flags are shared by these steps and reset at the end,
 * so the renderer can be prepared again.
 */
#include "app/textbook/slideshows/SWXGLBuildRenderer.h"

#include "app/textbook/slideshows/SWXQuietTransaction.h"
#include "app/textbook/slideshows/SWXSession.h"
#include "app/textbook/slideshows/SWXZinjoEffect.h"
#include "app/textbook/slideshows/animations/SWAnimatedBuild.h"
#include "app/textbook/slideshows/animations/SWAnimationContext.h"
#include "app/textbook/slideshows/animations/SWFrameBuildAnimator.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRegistry.h"
#include "platform/dispatch/OBObject+OBPerforming.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/gl/RVDGLFrameBuffer.h"
#include "platform/frameworks/rvreading/gl/RVDGLLayer.h"
#include "platform/frameworks/rvreading/gl/RVDTexturedRectangle.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/frameworks/rvutility/RVUMath.h"
#include "platform/gl/GLContext.h"
#include "platform/gl/GLFunctions.h"
#include "platform/ui/UXLayer.h"

#include <cmath>

OB_REGISTERS(SWXGLBuildRenderer);

namespace {

constexpr const char* kSourcePath = "Tamble/Classes/Widgets/Showdeck/SWXGLBuildRenderer";

SWFrameBuildAnimator* buildAnimator(OBObject* plugin) { return dynamic_cast<SWFrameBuildAnimator*>(plugin); }

// Reports a missing object and answers whether it is there.
bool expect(const void* value, const char* method, const char* name) {
    if (value) return true;
    RVUAssertionHandler::currentHandler()->report(method, kSourcePath, __LINE__,
                                                  std::string("invalid nil value for '") + name + "'");
    return false;
}

}  // namespace

// The duration argument is ignored, as timing comes from the animated build. The effect and
// session are held weakly and locked at each use, so someone else has to keep them alive.
Ref<SWXGLBuildRenderer> SWXGLBuildRenderer::makeWithEffectClass(OBClass* effectClass, uint64_t direction, double,
                                                                SWXZinjoEffect* effect, SWXSession* session) {
    Ref<SWXGLBuildRenderer> r = adopt(new SWXGLBuildRenderer());
    r->mEffectClass = effectClass;
    r->mDirection = direction;
    r->mEffect = effect;
    r->mSession = session;
    UXLayer* show = session ? session->showLayer() : nullptr;
    r->mAnimationContext =
        SWAnimationContext::makeWithShowSize(show ? show->bounds().size : GFSizeZero, 1, show, true);
    return r;
}

Ref<SWXGLBuildRenderer> SWXGLBuildRenderer::makeExposed(OBObject* effectClass, uint64_t direction, double duration,
                                                        OBObject* effect, OBObject* session) {
    return makeWithEffectClass(dynamic_cast<OBClass*>(effectClass), direction, duration,
                               dynamic_cast<SWXZinjoEffect*>(effect), dynamic_cast<SWXSession*>(session));
}

SWXGLBuildRenderer::~SWXGLBuildRenderer() {
    // The layer has this renderer as its delegate, so the link is cut before the teardown, lest
    // the layer call into an object being destroyed.
    if (mGLLayer) {
        mGLLayer->setAnimationDelegate(nullptr);
        mGLLayer->teardown();
    }
}

void SWXGLBuildRenderer::setAnimatedBuild(SWAnimatedBuild* build) { mAnimatedBuild = build; }

void SWXGLBuildRenderer::setAnimatedBuildExposed(OBObject* build) {
    setAnimatedBuild(dynamic_cast<SWAnimatedBuild*>(build));
}

// One context is reused and refreshed before calls to the plugin. Percent is not set here; the
// code that draws sets it afterwards.
void SWXGLBuildRenderer::setupPluginContext() {
    if (!pluginContext_) pluginContext_ = SWAnimationPluginContext::make();
    pluginContext_->setRendererType(2);
    pluginContext_->setDuration(mAnimatedBuild ? mAnimatedBuild->duration() : 0);
    pluginContext_->setDirection(mDirection);
    pluginContext_->setAnimatedBuild(mAnimatedBuild.get());
    pluginContext_->setTextures(&mTextures);
}

// The instance is kept only if it is an SWFrameBuildAnimator. Otherwise mPlugin stays null and the
// next call tries again.
OBObject* SWXGLBuildRenderer::loadPluginIfNeeded() {
    if (mPlugin || !mEffectClass) return mPlugin.get();
    Ref<OBObject> made = mEffectClass->makeInstance();
    if (SWFrameBuildAnimator* effect = buildAnimator(made.get())) {
        effect->initWithAnimationContext(mAnimationContext.get());
        mPlugin = made;
    }
    return mPlugin.get();
}

// The plugin chooses the frame it draws in, starting from the object's frame on the show. Without
// a plugin, or with an empty answer, mGLLayer stays null and animateAfterDelay ends the build
// without drawing.
void SWXGLBuildRenderer::setupGLLayerWithFrame(GFRect frame) {
    expect(mAnimatedBuild.get(), "-[SWXGLBuildRenderer setupGLLayerWithFrame:]", "mAnimatedBuild");
    {
        SWXQuietTransaction quiet;
        if (!mGLLayer) {
            if (SWFrameBuildAnimator* effect = buildAnimator(loadPluginIfNeeded())) {
                setupPluginContext();
                const GFRect effectFrame = effect->frameOfEffectWithFrame_context(frame, pluginContext_.get());
                if (!GFRectIsEmpty(effectFrame)) mGLLayer = RVDGLLayer::makeWithFrame(effectFrame, false, this);
            }
        }
    }
    // Clears the clock of an earlier run and asks for a frame at once. The force flag has to be
    // set before that: with no start yet, it makes drawFrameAtLayerTime draw percent 0.
    mStartTime = 0;
    mDelayTime = 0;
    mAnimationDidStart = false;
    mForceRenderOfFirstFrame = true;
    if (p_canDraw()) mGLLayer->displayAtCurrentLayerTime();
}

// Leaves one texture or none. Other methods take an empty mTextures as the sign that there is
// nothing to draw, whether the effect, session, texture name or image is missing.
void SWXGLBuildRenderer::p_generateTextures() {
    mTextures.clear();
    Ref<SWXZinjoEffect> effect = mEffect.lock();
    Ref<SWXSession> session = mSession.lock();
    if (!effect || !session || effect->textureToBeAnimated().empty()) return;
    if (Ref<GFImage> image = session->GFImageForTextureName(effect->textureToBeAnimated()))
        mTextures.push_back(RVDTexturedRectangle::makeWithImage(image));
}

void SWXGLBuildRenderer::prepareAnimations() {
    if (mAreAnimationsPrepared) return;
    loadPluginIfNeeded();
    p_generateTextures();
    SWXQuietTransaction quiet;
    Ref<SWXZinjoEffect> effect = mEffect.lock();
    if (mTextures.empty() || !effect || !effect->layer()) return;
    // Set before setupGLLayerWithFrame, which can draw a frame at once, because
    // drawFrameAtLayerTime reports frames drawn while this is false. The early return above leaves
    // it false, so a later call tries again.
    mAreAnimationsPrepared = true;
    const GFRect layerFrame = effect->layer()->frame();
    // The base layer's origin is added to get show coordinates: a layer at (10, 20) in a base at
    // (100, 50) lies at (110, 70).
    const GFPoint base = effect->baseLayer() ? effect->baseLayer()->frame().origin : GFPointZero;
    const GFRect r = GFRectMake(layerFrame.origin.x + base.x, layerFrame.origin.y + base.y, layerFrame.size.width,
                                layerFrame.size.height);
    RVDTexturedRectangle* texture = mTextures[0].get();
    // The texture's frame is in show points, whatever the image's pixel size.
    texture->setFrame(GFRectMake(0, 0, r.size.width, r.size.height));
    // For an object at (110, 70) of 60 × 40, t is (0, 0, 60, 40) and the frame on the canvas
    // becomes (110, 110, 60, 40), as 70 + 40 is the lower edge.
    const GFRect t = texture->frame();
    // With the texture frame at the origin, y is the object's lower edge on the show (y down), which the
    // effects' y-up placement expects.
    texture->setFrameOnCanvas(GFRectMake(r.origin.x + t.origin.x, r.origin.y + GFRectGetMaxY(t), t.size.width, t.size.height));
    setupGLLayerWithFrame(r);
    Ref<SWXSession> session = mSession.lock();
    if (mGLLayer && session && session->showLayer()) session->showLayer()->addSublayer(mGLLayer.get());
}

// The size check uses the image's pixels, not the texture's frame, which is in show points.
bool SWXGLBuildRenderer::p_canDraw() const {
    if (!mGLLayer || !mGLLayer->context() || !mPlugin || mTextures.empty()) return false;
    const GFImage& image = *mTextures[0]->image();
    return mGLLayer->context()->checkSize(int64_t(image.width()), int64_t(image.height()));
}

// Renders one frame at 0.5, flagged as a warm-up, into a 32 × 32 buffer. Viewport and framebuffer
// are read before the switch and put back after it, so that the real frame goes where it belongs.
// Percent stays at 0.5 until drawFrameAtLayerTime sets its own.
void SWXGLBuildRenderer::p_warmUp() {
    GLFunctions& gl = mGLLayer->context()->gl();
    GLint viewport[4] = {0, 0, 0, 0};
    gl.glGetIntegerv(GL_VIEWPORT, viewport);
    Ref<RVDGLFrameBuffer> small = RVDGLFrameBuffer::makeWithSize(GFSizeMake(32, 32));
    const GLuint previous = RVDGLFrameBuffer::currentGLFramebuffer();
    if (small) small->bindFramebuffer();
    pluginContext_->setPercent(0.5);
    pluginContext_->setIsWarmingUp(true);
    buildAnimator(mPlugin.get())->renderFrameWithContext(pluginContext_.get());
    gl.glFlush();
    if (small) {
        small->unbindFramebufferAndBindGLFramebuffer(previous);
        small->teardown();
    }
    gl.glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    pluginContext_->setIsWarmingUp(false);
}

// Called for each frame, but the message goes out once per run. The context is set up even when
// nothing is sent, because drawFrameAtLayerTime reads the duration from it next. A plugin without
// the selector gets no warm-up and, as the flag stays false, no end message either.
void SWXGLBuildRenderer::p_notifyPluginOfAnimationWillBeginIfNeeded() {
    static const OBSel willBegin = obSel("animationWillBeginWithContext:");
    SWFrameBuildAnimator* effect = buildAnimator(loadPluginIfNeeded());
    setupPluginContext();
    if (!effect || mWasPluginNotifiedOfAnimationStart || !obRespondsToSelector(mPlugin.get(), willBegin)) return;
    effect->animationWillBeginWithContext(pluginContext_.get());
    p_warmUp();
    mWasPluginNotifiedOfAnimationStart = true;
}

void SWXGLBuildRenderer::p_showObjectLayer(bool shown) {
    Ref<SWXZinjoEffect> effect = mEffect.lock();
    if (effect && effect->layer()) effect->layer()->setHidden(!shown);
}

bool SWXGLBuildRenderer::addAnimationsAtLayerTime(double time) {
    if (!mAreAnimationsPrepared) {
        prepareAnimations();
        mForceRenderOfFirstFrame = false;
    }
    if (mTextures.empty()) return false;
    SWXQuietTransaction quiet;
    p_showObjectLayer(false);
    mStartTime = time;
    mDelayTime = 0;
    mAnimationDidStart = true;
    return true;
}

void SWXGLBuildRenderer::drawFrameAtLayerTime(double time) {
    static const char* method = "-[SWXGLBuildRenderer drawFrameAtLayerTime:]";
    // The single & evaluates both sides, so a missing plugin and a missing build are both
    // reported; && would stop at the first.
    const bool ready = expect(loadPluginIfNeeded(), method, "mPlugin") & expect(mAnimatedBuild.get(), method, "mAnimatedBuild");
    if (!mAreAnimationsPrepared)
        RVUAssertionHandler::currentHandler()->report(method, kSourcePath, __LINE__, "Animations have not been prepared");
    if (!ready || mTextures.empty()) return;
    double t = mIsRealtime ? time : mNonRealtimeLayerTime;
    p_notifyPluginOfAnimationWillBeginIfNeeded();
    const bool unstartedFirstFrame = mForceRenderOfFirstFrame && !mAnimationDidStart;
    if (unstartedFirstFrame) t = 0;
    mForceRenderOfFirstFrame = false;
    const double duration = pluginContext_->duration();
    // With a start at 100 and a duration of 2, t 100.5 gives 0.25, and 103 gives 1.5, clamped to
    // 1. Before the start the value is negative and clamps to 0, so a delayed build holds its
    // first frame.
    const double elapsed = t - mStartTime - mDelayTime;
    // A duration that is no positive number completes on the first frame after the start; a first frame drawn
    // before the start is always percent 0.
    if (unstartedFirstFrame) mPercent = 0;
    else if (duration > 0 && std::isfinite(duration)) mPercent = RVUClamp(elapsed / duration, 0, 1);
    else mPercent = elapsed >= 0 ? 1 : 0;
    setupPluginContext();
    pluginContext_->setPercent(mPercent);
    buildAnimator(mPlugin.get())->renderFrameWithContext(pluginContext_.get());
    if (!mIsRealtime) mGLLayer->context()->gl().glFlush();
    if (mPercent >= 1) {
        // Holds the renderer through this block in case the teardown drops the last other
        // reference. The callback is posted last, when the object's layer has its final
        // visibility.
        Ref<SWXGLBuildRenderer> keep(this);
        mAnimationRanToCompletion = true;
        removeAnimationsAndFinish(true);
        p_sendEndAfterDelay(0);
    }
}

// The target is held weakly; if it is gone or lacks the selector, nothing is sent. A delay that is
// negative or not finite counts as 0.
void SWXGLBuildRenderer::p_sendEndAfterDelay(double delay) {
    Ref<OBObject> target = mBuildEndCallbackTarget.lock();
    if (target && mBuildEndCallbackSelector && obRespondsToSelector(target.get(), mBuildEndCallbackSelector))
        obPerformSelectorAfterDelay(target.get(), mBuildEndCallbackSelector, OBValue(Ref<OBObject>(this)),
                                    std::isfinite(delay) && delay > 0 ? delay : 0);
}

void SWXGLBuildRenderer::animateAfterDelay(double delay) {
    if (!mAreAnimationsPrepared) prepareAnimations();
    const bool hasTexture = addAnimationsAtLayerTime(UXCurrentMediaTime() + delay);
    if (!hasTexture || !p_canDraw()) {
        p_endWithoutDrawing(delay);
        return;
    }
    // Set before the layer starts, since drawFrameAtLayerTime picks its clock by this flag.
    mIsRealtime = true;
    mGLLayer->startAnimation();
}

// The object goes straight to its final state, shown for a build in and hidden otherwise. The end
// is still posted after the delay, so whoever waits for it can go on. Textures are released before
// the layer is torn down because that uses its context.
void SWXGLBuildRenderer::p_endWithoutDrawing(double delay) {
    {
        SWXQuietTransaction quiet;
        p_showObjectLayer(mAnimatedBuild && mAnimatedBuild->isBuildIn());
        if (mGLLayer) mGLLayer->removeFromSuperlayer();
    }
    p_releaseTextures();
    mPlugin = nullptr;
    tearDownGLLayer();
    mAnimationRanToCompletion = true;
    mWasPluginNotifiedOfAnimationStart = mAnimationDidStart = mAreAnimationsPrepared = false;
    p_sendEndAfterDelay(delay);
}

// The time is stored first because drawing reads it from there. It counts on the same scale as the
// start given to addAnimationsAtLayerTime.
void SWXGLBuildRenderer::updateAnimationsForLayerTime(double time) {
    mNonRealtimeLayerTime = time;
    if (mGLLayer) mGLLayer->displayAtCurrentLayerTime();
}

// GL textures belong to a context, so the layer's is made current before they are released.
void SWXGLBuildRenderer::p_releaseTextures() {
    if (mGLLayer) mGLLayer->setCurrentContext();
    for (const Ref<RVDTexturedRectangle>& t : mTextures) t->releaseSingleTexture();
}

void SWXGLBuildRenderer::replaceGLLayerWithProxy() {
    p_showObjectLayer(mAnimatedBuild && mAnimatedBuild->isBuildIn());
    p_releaseTextures();
    if (mGLLayer) mGLLayer->removeFromSuperlayer();
}

void SWXGLBuildRenderer::tearDownGLLayer() {
    if (!mGLLayer) return;
    mGLLayer->setAnimationDelegate(nullptr);
    mGLLayer->teardown();
    mGLLayer = nullptr;
}

void SWXGLBuildRenderer::removeAnimationsAndFinish(bool finished) {
    static const char* method = "-[SWXGLBuildRenderer removeAnimationsAndFinish:]";
    if (finished) mAnimationRanToCompletion = true;
    // Without a layer in the show nothing is running, so a repeated call does no more than set the
    // flag above.
    if (!mGLLayer || !mGLLayer->superlayer()) return;
    expect(mPlugin.get(), method, "mPlugin");
    expect(mAnimatedBuild.get(), method, "mAnimatedBuild");
    Ref<SWXGLBuildRenderer> keep(this);
    const bool current = mGLLayer->setCurrentContext();
    {
        SWXQuietTransaction quiet;
        mGLLayer->stopAnimation();
        mIsRealtime = false;
        mNonRealtimeLayerTime = 0;
        replaceGLLayerWithProxy();
    }
    static const OBSel didEnd = obSel("animationDidEndWithContext:");
    // The lock is held while the plugin ends and the textures go. It has to be released before
    // tearDownGLLayer, which sets mGLLayer to null.
    mGLLayer->lock();
    if (current && mWasPluginNotifiedOfAnimationStart && mPlugin && obRespondsToSelector(mPlugin.get(), didEnd)) {
        setupPluginContext();
        buildAnimator(mPlugin.get())->animationDidEndWithContext(pluginContext_.get());
    }
    mPlugin = nullptr;
    mTextures.clear();
    mGLLayer->unlock();
    tearDownGLLayer();
    mWasPluginNotifiedOfAnimationStart = mAnimationDidStart = mAreAnimationsPrepared = false;
    mAnimationRanToCompletion = false;
}

void SWXGLBuildRenderer::registerForBuildEndCallback_target(OBSel selector, OBObject* target) {
    mBuildEndCallbackSelector = selector;
    mBuildEndCallbackTarget = target;
}

void SWXGLBuildRenderer::registerExposed(const std::string& selector, OBObject* target) {
    registerForBuildEndCallback_target(obSel(selector), target);
}

// Ends the plugin's work but not the build: plugin, texture list and layer stay. With the flag
// cleared, the next frame sends the begin message and warms up again.
void SWXGLBuildRenderer::displayMaskDidChange() {
    static const OBSel didEnd = obSel("animationDidEndWithContext:");
    if (!mWasPluginNotifiedOfAnimationStart || !mPlugin || !obRespondsToSelector(mPlugin.get(), didEnd) || !mGLLayer)
        return;
    mGLLayer->setCurrentContext();
    setupPluginContext();
    buildAnimator(mPlugin.get())->animationDidEndWithContext(pluginContext_.get());
    for (const Ref<RVDTexturedRectangle>& t : mTextures) t->releaseSingleTexture();
    mWasPluginNotifiedOfAnimationStart = false;
}

// The strings are the registered names, so renaming a C++ method leaves them as they are. Where a
// method needs a particular class, an Exposed variant is bound that casts the plain object first.
void SWXGLBuildRenderer::obRegister(OBRegistry& r) {
    using R = SWXGLBuildRenderer;
    r.def<R, OBObject>("SWXGLBuildRenderer")
        .ivar("mDirection", &R::mDirection)
        .ivar("mAnimationRanToCompletion", &R::mAnimationRanToCompletion)
        .ivar("mWasPluginNotifiedOfAnimationStart", &R::mWasPluginNotifiedOfAnimationStart)
        .ivar("mIsRealtime", &R::mIsRealtime)
        .ivar("mAreAnimationsPrepared", &R::mAreAnimationsPrepared)
        .ivar("mAnimationDidStart", &R::mAnimationDidStart)
        .ivar("mForceRenderOfFirstFrame", &R::mForceRenderOfFirstFrame)
        .ivar("mStartTime", &R::mStartTime)
        .ivar("mDelayTime", &R::mDelayTime)
        .ivar("mNonRealtimeLayerTime", &R::mNonRealtimeLayerTime)
        .classMethod("initWithEffectClass:direction:duration:effect:session:", &R::makeExposed)
        .exposed("setupPluginContext", &R::setupPluginContext)
        .exposed("setupGLLayerWithFrame:", &R::setupGLLayerWithFrame)
        .exposed("prepareAnimations", &R::prepareAnimations)
        .exposed("loadPluginIfNeeded", &R::loadPluginIfNeeded)
        .exposed("p_notifyPluginOfAnimationWillBeginIfNeeded", &R::p_notifyPluginOfAnimationWillBeginIfNeeded)
        .exposed("addAnimationsAtLayerTime:", &R::addAnimationsAtLayerTime)
        .exposed("shouldDrawFrameAtLayerTime:", &R::shouldDrawFrameAtLayerTime)
        .exposed("drawFrameAtLayerTime:", &R::drawFrameAtLayerTime)
        .exposed("animateAfterDelay:", &R::animateAfterDelay)
        .exposed("updateAnimationsForLayerTime:", &R::updateAnimationsForLayerTime)
        .exposed("replaceGLLayerWithProxy", &R::replaceGLLayerWithProxy)
        .exposed("tearDownGLLayer", &R::tearDownGLLayer)
        .exposed("removeAnimationsAndFinish:", &R::removeAnimationsAndFinish)
        .exposed("stopAnimations", &R::stopAnimations)
        .exposed("registerForBuildEndCallback:target:", &R::registerExposed)
        .exposed("displayMaskDidChange", &R::displayMaskDidChange)
        .exposed("animatedBuild", &R::animatedBuild)
        .exposed("setAnimatedBuild:", &R::setAnimatedBuildExposed)
        .exposed("pluginContext", &R::pluginContext);
}
