/*
 * Declares the message names and signatures of the effect interface to the runtime, and finds the
 * C++ interface behind a plain object. The protocols build on each other: frame rendering extends
 * the basic plug-in, and the two animator protocols extend frame rendering. Archiving, the GL
 * effect object and the per-call context stand alone. An effect names the protocol it adopts when
 * its class registers, so names and types here must agree with what the classes expose.
 */
#include "app/textbook/slideshows/animations/SWAnimationPlugin.h"

#include "platform/core/OBRegistry.h"
#include "platform/draw/GFGeometry.h"

#include <cstdint>
#include <string>

// Registers a free function, since the protocols belong to no single registered runtime class.
OB_REGISTERS_FN(swRegisterAnimationPluginProtocols);

void swRegisterAnimationPluginProtocols(OBRegistry& r) { SWAnimationPlugin::obRegisterProtocols(r); }

// A cross-cast from the object to its interface, settled by the real type at run time. A null
// object gives null.
SWAnimationPlugin* SWAnimationPluginOf(OBObject* effect) { return dynamic_cast<SWAnimationPlugin*>(effect); }

void SWAnimationPlugin::obRegisterProtocols(OBRegistry& r) {
    // Required messages are answered by the effect base class, with class methods for the
    // class-level ones. The optional ones are left out there, so a sender has to ask before
    // sending.
    r.protocol(SWAnimationPluginProtocolName)
        .required<OBObject*(OBObject*)>("initWithAnimationContext:")
        .requiredClass<OBValue()>("animationName")
        .requiredClass<int32_t()>("animationCategory")
        .requiredClass<OBValue()>("animationFilter")
        .requiredClass<OBValue()>("supportedTypes")
        .requiredClass<OBValue(int32_t)>("localizedMenuString:")
        .requiredClass<uint64_t()>("directionType")
        .requiredClass<void(OBObject*, int32_t)>("fillLocalizedDirectionMenu:forType:")
        .requiredClass<OBValue()>("defaultAttributes")
        .requiredClass<OBValue(int32_t)>("thumbnailImageNameForType:")
        .optional<void(OBObject*)>("animationWillBeginWithContext:")
        .optional<void(OBObject*)>("animationDidEndWithContext:")
        .optional<OBObject*(OBObject*)>("animationInfoForAnimatedBuild:")
        .optionalClass<OBValue()>("customAttributes")
        .optionalClass<int32_t(OBObject*)>("rendererTypeForCapabilities:");
    // Adds the one message that draws a frame.
    r.protocol(SWAnimationPluginFrameRenderingProtocolName)
        .inherits(SWAnimationPluginProtocolName)
        .required<void(OBObject*)>("renderFrameWithContext:");
    // Adds no message of its own; conforming to it only marks the kind of effect.
    r.protocol(SWFrameAnimatorProtocolName).inherits(SWAnimationPluginFrameRenderingProtocolName);
    r.protocol(SWFrameBuildAnimatorProtocolName)
        .inherits(SWAnimationPluginFrameRenderingProtocolName)
        .required<GFRect(GFRect, OBObject*)>("frameOfEffectWithFrame:context:")
        .optionalClass<uint64_t()>("maxChunkCountToAnimate")
        .optionalClass<bool()>("requiresSingleTexturePerStage");
    // The attributes go in by pointer, so a conversion can change them in place. Upgrading takes
    // the animation name by value, while downgrading takes a pointer and can hand back a different
    // name.
    r.protocol(SWAnimationPluginArchivingProtocolName)
        .requiredClass<void(OBValue*, std::string, std::string*, int32_t, bool, uint64_t)>(
            "upgradeAttributes:animationName:warning:type:isFromClassic:version:")
        .requiredClass<void(OBValue*, std::string*, std::string*, int32_t, bool, uint64_t)>(
            "downgradeAttributes:animationName:warning:type:isToClassic:version:");
    r.protocol(SWAnimationOpenGLEffectProtocolName)
        .required<void()>("setupEffectIfNecessary")
        .required<void(double)>("renderEffectAtPercent:")
        .required<void(OBValue)>("teardownEffectWithTextures:");
    // SWAnimationPluginContext adopts this and exposes each message under the same name. Adding
    // one here calls for a matching entry in its registration.
    r.protocol(SWAnimationPluginContextProtocolName)
        .required<OBValue()>("textures")
        .required<uint64_t()>("direction")
        .required<double()>("duration")
        .required<double()>("percent")
        .required<OBObject*()>("animatedBuild")
        .required<OBValue()>("transitionAttributes")
        .required<OBValue()>("morphlinkMatches")
        .required<bool()>("isBuild")
        .required<bool()>("isTransition")
        .required<bool()>("isMorphlink")
        .required<bool()>("isFrameRenderer")
        .required<bool()>("isWarmingUp");
}
