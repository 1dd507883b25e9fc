#pragma once
// The messages the renderers send a frame-drawn effect by name (the begin, each frame and the end, each with the
// plug-in context; a message without one does nothing), and those of an object some builds draw through.

#include "app/textbook/slideshows/animations/SWAnimationPlugin.h"
#include "app/textbook/slideshows/animations/SWAnimationPluginContext.h"
#include "platform/core/OBRegistry.h"

template <class Effect>
OBClassBuilder<Effect>& SWRegisterFrameHooks(OBClassBuilder<Effect>& builder) {
    using Hook = void (Effect::*)(SWAnimationPluginContext*);
    auto hook = [](Hook member) {
        return std::function<void(OBObject*, OBObject*)>([member](OBObject* self, OBObject* c) {
            if (auto* context = dynamic_cast<SWAnimationPluginContext*>(c)) (static_cast<Effect*>(self)->*member)(context);
        });
    };
    return builder.template method<void(OBObject*, OBObject*)>("animationWillBeginWithContext:", hook(&Effect::animationWillBeginWithContext))
        .template method<void(OBObject*, OBObject*)>("renderFrameWithContext:", hook(&Effect::renderFrameWithContext))
        .template method<void(OBObject*, OBObject*)>("animationDidEndWithContext:", hook(&Effect::animationDidEndWithContext));
}

// The messages of an object some builds draw through (`SWAnimationOpenGLEffect`), by name: set up, draw at a
// percent, tear down with the textures it used (anything but an array counts as none).
template <class Effect>
OBClassBuilder<Effect>& SWRegisterOpenGLEffectHooks(OBClassBuilder<Effect>& builder) {
    return builder.adopts(SWAnimationOpenGLEffectProtocolName)
        .template method<void(OBObject*)>("setupEffectIfNecessary", [](OBObject* self) { static_cast<Effect*>(self)->setupEffectIfNecessary(); })
        .template method<void(OBObject*, double)>("renderEffectAtPercent:", [](OBObject* self, double percent) {
            static_cast<Effect*>(self)->renderEffectAtPercent(percent);
        })
        .template method<void(OBObject*, OBValue)>("teardownEffectWithTextures:", [](OBObject* self, OBValue textures) {
            static_cast<Effect*>(self)->teardownEffectWithTextures(textures.isArray() ? textures.array() : OBArray{});
        });
}
