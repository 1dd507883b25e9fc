/*
 * Makes the shared wipe playable as a slide transition: the begin takes the slide's rectangle as
 * the frame and hands over to SWWipeBase, which does all the drawing. The registration lets the
 * runtime create it by name.
 */
#include "app/textbook/slideshows/animations/transitions/SWTransitionWipe.h"

#include "app/textbook/slideshows/animations/SWAnimationContext.h"
#include "app/textbook/slideshows/animations/SWFrameHooksRegistration.h"
#include "app/textbook/slideshows/animations/transitions/SWWipeDataBuffer.h"
#include "platform/frameworks/rvreading/gl/RVDGLDataBuffer.h"
#include "platform/frameworks/rvreading/gl/RVDGLShader.h"

OB_REGISTERS(SWTransitionWipe);

Ref<SWTransitionWipe> SWTransitionWipe::make() { return adopt(new SWTransitionWipe()); }

SWTransitionWipe::~SWTransitionWipe() = default;

void SWTransitionWipe::animationWillBeginWithContext(SWAnimationPluginContext* context) {
    // Must come before the base's begin, which measures the texture's offset from _frameRect.
    _frameRect = mAnimationContext ? mAnimationContext->slideRect() : GFRectZero;
    SWWipeBase::animationWillBeginWithContext(context);
}

void SWTransitionWipe::obRegister(OBRegistry& r) {
    using T = SWTransitionWipe;
    auto builder = r.def<T, SWWipeBase>("SWTransitionWipe");
    builder.factory([] { return Ref<OBObject>(T::make()); })
        .adopts(SWFrameAnimatorProtocolName)
        .classMethod("isTransition", &T::isTransition);
    SWRegisterFrameHooks(builder);
}
