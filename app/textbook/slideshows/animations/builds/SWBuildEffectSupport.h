#pragma once
// What several builds of this folder share: reports to the assertion handler, the geometry between an
// object's image pixels and its quad, the perspective matrix of the effects drawn over an effect rectangle,
// the drawing of a mix of two pre-blurred levels, and the registration of a frame-drawn build's class answers.

#include "app/textbook/slideshows/animations/SWAnimationPlugin.h"

#include "app/textbook/slideshows/animations/SWFrameHooksRegistration.h"
#include "app/textbook/slideshows/animations/SWAnimationPluginContext.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/gl/RVDTexturedRectangle.h"
#include "platform/draw/GFGeometry.h"
#include "platform/gl/GLContext.h"
#include "platform/gl/GLFunctions.h"
#include "platform/ui/UXTransform3D.h"

#include <cstdint>
#include <string>
#include <vector>

class RVDGLDataBuffer;
class RVDGLShader;

void SWBuildReportFailure(const char* method, const char* sourcePath, int line, const std::string& message);
// Reports a shader that did not build, with its reason.
void SWBuildReportShaderError(const RVDGLShader* shader, const char* method, const char* sourcePath);

// Every coordinate a finite number: a show file's frame may hold none.
bool SWBuildRectIsFinite(GFRect r);

// The rectangle between the normalised positions of the frame's two corners within the union.
GFRect SWBuildBoundsWithinRect(GFRect frame, GFRect unionRect);
// A rectangle over the texture's image pixels (y down from its top left) in the quad's points (y up from
// the object's lower left).
GFRect SWBuildPointsRectOfImageRect(GFRect imageRect, const RVDTexturedRectangle& texture);
// The perspective of an effect rectangle seen from the distance at which it fills the field of view, with
// the object's quad placed where its frame on the canvas lies.
UXTransform3D SWBuildPerspectiveMatrix(GFRect animationRect, GFRect frameOnCanvas, double fieldOfView);
// Binds two levels (hi on unit 1, lo on unit 0), sets the mix, bounds and opacity and draws the quad.
void SWBuildDrawLevelMix(RVDGLShader* shader, GLuint lo, GFRect loBounds, GLuint hi, GFRect hiBounds, double mix,
                         double opacity, RVDGLDataBuffer& quad);

template <class Level>
void SWBuildDrawBlurLevels(RVDGLShader* shader, const std::vector<Ref<Level>>& levels, RVDGLDataBuffer& quad, double blur,
                           double opacity);

// A build's direction the other way round (11 ↔ 12, 13 ↔ 14, …), as a build out plays it; any other code
// stays as it is.
uint64_t SWBuildOppositeDirection(uint64_t direction);

// The plug-in context's textures as the values an effect's teardown takes.
inline OBArray SWBuildTextureValues(SWAnimationPluginContext* context) {
    OBArray textures;
    if (context)
        for (const Ref<RVDTexturedRectangle>& t : context->textures()) textures.push_back(OBValue(t));
    return textures;
}

// A build that hands its frames to an effect object of its own: each frame clears and draws the effect at the
// context's percent; the end tears it down with the context's textures and lets it go. No effect: nothing.
template <class Effect>
void SWBuildRenderEffectFrame(Effect* effect, SWAnimationPluginContext* context) {
    if (!effect) return;
    GLContext::current()->gl().glClear(GL_COLOR_BUFFER_BIT);
    effect->renderEffectAtPercent(context->percent());
}

template <class Effect>
void SWBuildEndEffect(Ref<Effect>& effect, SWAnimationPluginContext* context) {
    if (!effect) return;
    effect->teardownEffectWithTextures(SWBuildTextureValues(context));
    effect = nullptr;
}

// The class answers and the hooks of a frame-drawn build, registered by name.
template <class F>
OBClassBuilder<F>& SWBuildRegisterFrameBuild(OBClassBuilder<F>&& builder) {
    return SWRegisterFrameHooks(builder.factory([] { return Ref<OBObject>(F::make()); })
        .adopts(SWFrameBuildAnimatorProtocolName)
        .adopts(SWAnimationPluginArchivingProtocolName)
        .classMethod("animationName", &F::animationName)
        .classMethod("animationCategory", &F::animationCategory)
        .classMethod("supportedTypes", &F::supportedTypes)
        .classMethod("defaultAttributes", &F::defaultAttributes)
        .classMethod("thumbnailImageNameForType:", &F::thumbnailImageNameForType)
        .classMethod("requiresSingleTexturePerStage", &F::requiresSingleTexturePerStage)
        .classMethod("upgradeAttributes:animationName:warning:type:isFromClassic:version:", &F::upgradeAttributes)
        .classMethod("downgradeAttributes:animationName:warning:type:isToClassic:version:", &F::downgradeAttributes));
}

// The two levels that bracket a blur of 0…1 over n levels and the mix between them.
struct SWBlurLevelPair {
    size_t lo, hi;
    double mix;
};
SWBlurLevelPair SWBlurLevelPairForBlur(double blur, size_t levels);

template <class Level>
void SWBuildDrawBlurLevels(RVDGLShader* shader, const std::vector<Ref<Level>>& levels, RVDGLDataBuffer& quad, double blur,
                           double opacity) {
    if (levels.empty()) return;
    const SWBlurLevelPair pair = SWBlurLevelPairForBlur(blur, levels.size());
    const Level& lo = *levels[pair.lo];
    const Level& hi = *levels[pair.hi];
    SWBuildDrawLevelMix(shader, lo.textureName(), lo.bounds(), hi.textureName(), hi.bounds(), pair.mix, opacity, quad);
}
