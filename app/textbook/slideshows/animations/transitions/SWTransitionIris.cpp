/*
 * Plays the iris of SWIrisBase over the whole slide: the begin sets the frame to the slide's size
 * and hands over to the base, and obRegister makes the class and its frame hooks known to the
 * runtime.
 */
#include "app/textbook/slideshows/animations/transitions/SWTransitionIris.h"

#include "app/textbook/slideshows/animations/SWAnimationContext.h"
#include "app/textbook/slideshows/animations/SWFrameHooksRegistration.h"
#include "platform/frameworks/rvreading/gl/RVDGLDataBuffer.h"
#include "platform/frameworks/rvreading/gl/RVDGLGeometry.h"
#include "platform/frameworks/rvreading/gl/RVDGLShader.h"

OB_REGISTERS(SWTransitionIris);

Ref<SWTransitionIris> SWTransitionIris::make() { return adopt(new SWTransitionIris()); }

SWTransitionIris::~SWTransitionIris() = default;

void SWTransitionIris::animationWillBeginWithContext(SWAnimationPluginContext* context) {
    // Set before the base's begin runs; without an animation context the frame is empty.
    _frameRect = RVDRectWithSize(mAnimationContext ? mAnimationContext->slideRect().size : GFSizeZero);
    SWIrisBase::animationWillBeginWithContext(context);
}

void SWTransitionIris::obRegister(OBRegistry& r) {
    using T = SWTransitionIris;
    auto builder = r.def<T, SWIrisBase>("SWTransitionIris");
    builder.factory([] { return Ref<OBObject>(T::make()); })
        .adopts(SWFrameAnimatorProtocolName)
        .classMethod("supportedTypes", &T::supportedTypes)
        .classMethod("isTransition", &T::isTransition);
    // The builder is kept in a variable so that the hooks join the same registration.
    SWRegisterFrameHooks(builder);
}
