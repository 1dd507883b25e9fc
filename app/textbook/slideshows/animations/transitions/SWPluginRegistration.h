/*
 * Binds three message names to an effect's own C++ methods, turning the untyped receiver and
 * argument into their real types on the way.
 */
#pragma once
// The frame-renderer messages an effect class of this folder answers by name: the begin, each frame and the end.

#include "app/textbook/slideshows/animations/SWAnimationPluginContext.h"
#include "platform/core/OBRegistry.h"

template <class Effect>
void SWRegisterFrameRendering(OBClassBuilder<Effect>& builder) {
    // Gives null for a null or foreign argument, and the message is then dropped without a call.
    auto context = [](OBObject* c) { return dynamic_cast<SWAnimationPluginContext*>(c); };
    builder
        .template method<void(OBObject*, OBObject*)>("animationWillBeginWithContext:", [context](OBObject* self, OBObject* c) {
            // The receiver is cast without a check, so the builder must belong to a class whose
            // objects are Effects.
            if (SWAnimationPluginContext* pc = context(c)) static_cast<Effect*>(self)->animationWillBeginWithContext(pc);
        })
        .template method<void(OBObject*, OBObject*)>("renderFrameWithContext:", [context](OBObject* self, OBObject* c) {
            if (SWAnimationPluginContext* pc = context(c)) static_cast<Effect*>(self)->renderFrameWithContext(pc);
        })
        .template method<void(OBObject*, OBObject*)>("animationDidEndWithContext:", [context](OBObject* self, OBObject* c) {
            if (SWAnimationPluginContext* pc = context(c)) static_cast<Effect*>(self)->animationDidEndWithContext(pc);
        });
}
