#pragma once
// The transitions' instance messages as the renderers send them by name: the begin and end hooks and the
// frame, each with the plug-in context.

#include "app/textbook/slideshows/animations/SWAnimationPluginContext.h"
#include "platform/core/OBRegistry.h"

namespace swtransition {

template <class Effect>
OBClassBuilder<Effect>& registerFrameHooks(OBClassBuilder<Effect>& builder) {
    auto context = [](OBObject* c) { return dynamic_cast<SWAnimationPluginContext*>(c); };
    return builder
        .template method<void(OBObject*, OBObject*)>(
            "animationWillBeginWithContext:",
            [context](OBObject* self, OBObject* c) { static_cast<Effect*>(self)->animationWillBeginWithContext(context(c)); })
        .template method<void(OBObject*, OBObject*)>(
            "renderFrameWithContext:",
            [context](OBObject* self, OBObject* c) { static_cast<Effect*>(self)->renderFrameWithContext(context(c)); })
        .template method<void(OBObject*, OBObject*)>(
            "animationDidEndWithContext:",
            [context](OBObject* self, OBObject* c) { static_cast<Effect*>(self)->animationDidEndWithContext(context(c)); });
}

}  // namespace swtransition
