/*
 * Fits the shared wipe to a single object. The frame is stored when the effect rectangle is asked
 * for, and the in or out flag when the animation begins; SWWipeBase then does the drawing from
 * there.
 */
#include "app/textbook/slideshows/animations/transitions/SWBuildWipe.h"

#include "app/textbook/slideshows/animations/SWAnimatedBuild.h"
#include "app/textbook/slideshows/animations/SWFrameHooksRegistration.h"
#include "app/textbook/slideshows/animations/transitions/SWWipeDataBuffer.h"
#include "platform/frameworks/rvreading/gl/RVDGLDataBuffer.h"
#include "platform/frameworks/rvreading/gl/RVDGLShader.h"

OB_REGISTERS(SWBuildWipe);

Ref<SWBuildWipe> SWBuildWipe::make() { return adopt(new SWBuildWipe()); }

SWBuildWipe::~SWBuildWipe() = default;

GFRect SWBuildWipe::frameOfEffectWithFrame_context(GFRect frame, SWAnimationPluginContext*) {
    _frameRect = frame;
    return frame;
}

void SWBuildWipe::animationWillBeginWithContext(SWAnimationPluginContext* context) {
    SWAnimatedBuild* build = context->animatedBuild();
    // Only a record that says build in clears the flag, so a context without a record plays as a
    // build out. The flag comes before the base's begin, which settles the played direction.
    _isBuildOut = !(build && build->isBuildIn());
    SWWipeBase::animationWillBeginWithContext(context);
}

void SWBuildWipe::obRegister(OBRegistry& r) {
    using B = SWBuildWipe;
    auto builder = r.def<B, SWWipeBase>("SWBuildWipe");
    builder.factory([] { return Ref<OBObject>(B::make()); })
        .adopts(SWFrameBuildAnimatorProtocolName)
        .classMethod("supportedTypes", &B::supportedTypes)
        .classMethod("isTransition", &B::isTransition)
        .classMethod("requiresSingleTexturePerStage", &B::requiresSingleTexturePerStage);
    SWRegisterFrameHooks(builder);
}
