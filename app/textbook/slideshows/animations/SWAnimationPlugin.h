#pragma once
// What every GL effect of a slide show answers, as the renderers drive it: made for one run
// with the show's animation context, told of the begin and the end, and asked for frames.
// Class-level answers (animationName, supportedTypes and the editor's menu answers) are class
// methods registered by name; the optional messages below are sent only to an effect that
// registers them, so their bodies here are never reached through the runtime.

#include "platform/core/OBObject.h"

class OBRegistry;
class SWAnimatedBuild;
class SWAnimationContext;
class SWAnimationPluginContext;

inline constexpr const char* SWAnimationPluginProtocolName = "SWAnimationPlugin";
inline constexpr const char* SWAnimationPluginFrameRenderingProtocolName = "SWAnimationPluginFrameRendering";
inline constexpr const char* SWFrameAnimatorProtocolName = "SWFrameAnimator";
inline constexpr const char* SWFrameBuildAnimatorProtocolName = "SWFrameBuildAnimator";
inline constexpr const char* SWAnimationPluginArchivingProtocolName = "SWAnimationPluginArchiving";
inline constexpr const char* SWAnimationOpenGLEffectProtocolName = "SWAnimationOpenGLEffect";
inline constexpr const char* SWAnimationPluginContextProtocolName = "SWAnimationPluginContext";

class SWAnimationPlugin {
public:
    virtual ~SWAnimationPlugin() = default;
    // "initWithAnimationContext:": keeps the context; no GL context is current yet.
    virtual void initWithAnimationContext(SWAnimationContext* context) = 0;
    // Optional: "animationWillBeginWithContext:", "animationDidEndWithContext:", "animationInfoForAnimatedBuild:".
    virtual void animationWillBeginWithContext(SWAnimationPluginContext*) {}
    virtual void animationDidEndWithContext(SWAnimationPluginContext*) {}
    virtual Ref<OBObject> animationInfoForAnimatedBuild(SWAnimatedBuild*) { return nullptr; }

    // The runtime protocols of the plug-in interface, with their messages.
    static void obRegisterProtocols(OBRegistry&);
};

// The effect object of a class the renderers were given, or null when the class makes none that answers the
// interface.
SWAnimationPlugin* SWAnimationPluginOf(OBObject* effect);
