#pragma once
// The messages the renderers send a frame-drawn effect by name: the begin, each frame and the end, each with the
// plug-in context (a message without one does nothing).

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
