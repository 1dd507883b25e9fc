/*
 * Runs the iris effect of SWIrisBase as a build on a single object, by recording the object's
 * frame and whether it is leaving before the base class starts.
 */
#include "app/textbook/slideshows/animations/transitions/SWBuildIris.h"

#include "app/textbook/slideshows/animations/SWAnimatedBuild.h"
#include "app/textbook/slideshows/animations/SWFrameHooksRegistration.h"
#include "platform/frameworks/rvreading/gl/RVDGLDataBuffer.h"
#include "platform/frameworks/rvreading/gl/RVDGLGeometry.h"
#include "platform/frameworks/rvreading/gl/RVDGLShader.h"

OB_REGISTERS(SWBuildIris);

Ref<SWBuildIris> SWBuildIris::make() { return adopt(new SWBuildIris()); }

SWBuildIris::~SWBuildIris() = default;

// Keeps the size for the effect but returns the frame unchanged, so the effect draws within the
// object's own frame.
GFRect SWBuildIris::frameOfEffectWithFrame_context(GFRect frame, SWAnimationPluginContext*) {
    _frameRect = RVDRectWithSize(frame.size);
    return frame;
}

void SWBuildIris::animationWillBeginWithContext(SWAnimationPluginContext* context) {
    SWAnimatedBuild* build = context->animatedBuild();
    // A missing build counts as a build out. The flag is set before the base class's begin runs,
    // so code there already finds this run's value.
    _isBuildOut = !(build && build->isBuildIn());
    SWIrisBase::animationWillBeginWithContext(context);
}

void SWBuildIris::obRegister(OBRegistry& r) {
    using B = SWBuildIris;
    auto builder = r.def<B, SWIrisBase>("SWBuildIris");
    builder.factory([] { return Ref<OBObject>(B::make()); })
        .adopts(SWFrameBuildAnimatorProtocolName)
        .classMethod("supportedTypes", &B::supportedTypes)
        .classMethod("isTransition", &B::isTransition)
        .classMethod("requiresSingleTexturePerStage", &B::requiresSingleTexturePerStage);
    SWRegisterFrameHooks(builder);
}
