/*
 * Plays the blur by choosing between pictures made in advance instead of filtering on every frame.
 * Initialisation loads the "Blur" parameters, the effect rectangle is worked out next, and begin
 * makes the levels, then the projection from that rectangle, then the shader that receives the
 * projection. Each frame turns the percent into a blur and an opacity through the parameter curves
 * and draws every prepared texture with them. Ending unbinds the textures and releases what begin
 * made, so another begin can follow.
 */
#include "app/textbook/slideshows/animations/builds/SWBuildBlur.h"

#include "app/textbook/slideshows/animations/SWAnimParameterGroup.h"
#include "app/textbook/slideshows/animations/SWAnimatedBuild.h"
#include "app/textbook/slideshows/animations/SWAnimationAttributes.h"
#include "app/textbook/slideshows/animations/SWAnimationContext.h"
#include "app/textbook/slideshows/animations/SWAnimationPluginContext.h"
#include "app/textbook/slideshows/animations/SWBundleLookupClass.h"
#include "app/textbook/slideshows/animations/builds/SWBuildBlurTexture.h"
#include "app/textbook/slideshows/animations/builds/SWBuildEffectSupport.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/gl/RVDGLDataBuffer.h"
#include "platform/frameworks/rvreading/gl/RVDGLFilterContext.h"
#include "platform/frameworks/rvreading/gl/RVDGLGeometry.h"
#include "platform/frameworks/rvreading/gl/RVDGLShader.h"
#include "platform/frameworks/rvreading/gl/RVDTexturedRectangle.h"
#include "platform/gl/GLContext.h"
#include "platform/gl/GLFunctions.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(SWBuildBlur);

namespace {
constexpr const char* kSourcePath = "Tamble/Classes/Widgets/Showdeck/Animations/Builds/SWBuildBlur";
}  // namespace

Ref<SWBuildBlur> SWBuildBlur::make() { return adopt(new SWBuildBlur()); }

SWBuildBlur::~SWBuildBlur() = default;

OBValue SWBuildBlur::defaultAttributes() {
    OBValue attributes = OBValue::dictionary({});
    attributes.mutableDictionary().set(std::string(SWBuildAttributesDuration), OBValue(1.5));
    return attributes;
}

// Changes the name only on the way to the classic format, and accepts a null name; the other
// arguments are not touched.
void SWBuildBlur::downgradeAttributes(OBValue*, std::string* animationName, std::string*, int32_t, bool isToClassic,
                                      uint64_t) {
    if (isToClassic && animationName) *animationName = "orivane:dissolve";
}

// Has to run before begin, because the set-up of the levels and each frame read their constants
// and curves from this group.
void SWBuildBlur::initWithAnimationContext(SWAnimationContext* context) {
    SWAnimationEffect::initWithAnimationContext(context);
    mParameterGroup = SWAnimParameterGroup::parameterGroupForFile(SWAnimParameterGroup::pathForParameterFile("Blur"));
}

// Grows the frame on every side by its longer side, to leave room for the blur, and cuts it to the
// slide when there is a context. A frame of {400, 300, 120, 90} grows by 120 to {280, 180, 360,
// 330}. The result is also kept, since the projection is built from it.
GFRect SWBuildBlur::frameOfEffectWithFrame_context(GFRect frame, SWAnimationPluginContext*) {
    const double m = std::max(frame.size.width, frame.size.height);
    const GFRect grown = GFRectInset(frame, -m, -m);
    mAnimationRect = GFRectIntegral(mAnimationContext ? GFRectIntersection(grown, mAnimationContext->slideRect()) : grown);
    return mAnimationRect;
}

// Finds an entry by the rectangle's address; null means that it was not prepared since the last
// teardown.
const SWBuildBlur::Entry* SWBuildBlur::entryFor(const RVDTexturedRectangle* texture) const {
    for (const Entry& e : mEntries)
        if (e.texture == texture) return &e;
    return nullptr;
}

// The pointer leads into mEntries, so it must not be kept past a teardown or another set-up.
const std::vector<Ref<SWBuildBlurTexture>>* SWBuildBlur::levelsForTexture(const RVDTexturedRectangle* texture) const {
    const Entry* e = entryFor(texture);
    return e ? &e->levels : nullptr;
}

void SWBuildBlur::p_setupBlurTexturesWithContext(SWAnimationPluginContext* context) {
    static const char* method = "-[SWBuildBlur p_setupBlurTexturesWithContext:]";
    // A begin without an end in between is reported, and the earlier levels and quads are released
    // before new ones are made.
    if (mTablesMade) {
        SWBuildReportFailure(method, kSourcePath, 226, "_blurTextures is not nil! Probably leaking textures or something!");
        SWBuildReportFailure(method, kSourcePath, 231, "_dataBuffers is not nil!");
        teardown();
    }
    // Comes after the teardown above, which clears the flag.
    mTablesMade = true;
    mEntries.reserve(context->textures().size());
    Ref<RVDGLFilterContext> filters = RVDGLFilterContext::makeWithGLContext(RVDGLGetCurrentContext(), false);
    const size_t steps = SWBlurStepsFromConstant(mParameterGroup->valueForConstant("Blur Steps"));
    const double radius = mParameterGroup->valueForConstant("Blur Radius Max");
    for (const Ref<RVDTexturedRectangle>& texture : context->textures()) {
        // A null texture gets no entry; the drawing loop passes over it in the same way.
        if (!texture) continue;
        texture->setupSingleTexture();
        Entry entry{texture.get(), {}, nullptr};
        GFRect all{};
        for (SWBlurLevel& level : SWBlurLevelsForTexture(texture.get(), filters.get(), steps, radius, 0, &all))
            entry.levels.push_back(SWBuildBlurTexture::makeWithTexture(std::move(level.texture), level.frame, level.blurAmount));
        // The levels differ in extent, as more blur spreads further, but they share one quad as
        // large as the union. The bounds tell where in that quad a level lies, so they can be set
        // only once the union is known.
        for (const Ref<SWBuildBlurTexture>& level : entry.levels) level->setBounds(SWBuildBoundsWithinRect(SWBuildPointsRectOfImageRect(level->frame(), *texture),
                                                    SWBuildPointsRectOfImageRect(all, *texture)));
        // Without levels the quad stays null, which is what makes the frame drawing skip this
        // texture.
        if (!entry.levels.empty())
            entry.quad = RVDGLDataBuffer::makeWithVertexRect(SWBuildPointsRectOfImageRect(all, *texture), RVDRectUnit(), false);
        mEntries.push_back(std::move(entry));
    }
}

// The first texture's frame on the canvas stands for all of them in the projection; with no
// textures the zero rectangle is used.
void SWBuildBlur::p_setupMVPMatricesWithContext(SWAnimationPluginContext* context) {
    const auto& textures = context->textures();
    const RVDTexturedRectangle* first = textures.empty() ? nullptr : textures.front().get();
    const double fov = mAnimationContext ? mAnimationContext->fieldOfViewInRadians() : SWAnimationContext::fieldOfView;
    mProjectionMatrix = SWBuildPerspectiveMatrix(mAnimationRect, first ? first->frameOnCanvas() : GFRectZero, fov);
}

// The projection is handed to the shader here and not per frame, so the matrices must be set up
// first.
void SWBuildBlur::p_setupShadersWithContext(SWAnimationPluginContext*) {
    mShader = RVDGLShader::makeWithShaderFileName(
        "SWBuildBlur", SWBundle(),
        {kRVDGLShaderUniformMVPMatrix, kRVDGLShaderUniformTexture, kRVDGLShaderUniformTexture2,
         kRVDGLShaderUniformOpacity, kRVDGLShaderUniformPercent, "TextureBounds", "Texture2Bounds"},
        {}, {});
    SWBuildReportShaderError(mShader.get(), "-[SWBuildBlur p_setupShadersWithContext:]", kSourcePath);
    // The two levels being mixed are read from texture units 0 and 1, the same units that are
    // unbound at the end.
    mShader->setGLint_forUniform(0, kRVDGLShaderUniformTexture);
    mShader->setGLint_forUniform(1, kRVDGLShaderUniformTexture2);
    mShader->setMat4WithTransform3D_forUniform(mProjectionMatrix, kRVDGLShaderUniformMVPMatrix);
}

void SWBuildBlur::animationWillBeginWithContext(SWAnimationPluginContext* context) {
    GLFunctions& gl = GLContext::current()->gl();
    // Clearing to transparent black leaves the slide visible around the object. The blend function
    // is the one for colours already multiplied by their alpha.
    gl.glClearColor(0, 0, 0, 0);
    gl.glEnable(GL_BLEND);
    gl.glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    p_setupBlurTexturesWithContext(context);
    p_setupMVPMatricesWithContext(context);
    p_setupShadersWithContext(context);
}

void SWBuildBlur::renderFrameWithContext(SWAnimationPluginContext* context) {
    GLFunctions& gl = GLContext::current()->gl();
    gl.glClear(GL_COLOR_BUFFER_BIT);
    // Comes after the clear, so without a shader the frame is empty rather than left over from
    // before.
    if (!mShader) return;
    SWAnimatedBuild* build = context->animatedBuild();
    // 0 is the object at rest and 1 the far end of the effect, so both directions share the same
    // curves. A context without a build is read as a build out.
    const double a = blurPercent(context->percent(), build && build->isBuildIn());
    const double fade = mParameterGroup->valueForAnimationCurve_atPercent("Opacity Fade", a);
    // The square root makes the blur run ahead of the fade: a build in at 0.25 has a = 0.75, and
    // this curve is read at about 0.87.
    const double blur = mParameterGroup->valueForAnimationCurve_atPercent("Blur Radius Curve", std::sqrt(a));
    mShader->use();
    for (const Ref<RVDTexturedRectangle>& texture : context->textures()) {
        const Entry* entry = texture ? entryFor(texture.get()) : nullptr;
        if (!entry || !entry->quad) continue;
        // The fade is multiplied by the texture's own opacity: a fade of 0.25 on an object at 0.8
        // draws it at 0.6.
        SWBuildDrawBlurLevels(mShader.get(), entry->levels, *entry->quad, blur, (1 - fade) * texture->singleTextureOpacity());
    }
    gl.glUseProgram(0);
}

// Without a current context the unbinding is skipped but the teardown still runs. Unit 0 comes
// last so that it is left as the active one.
void SWBuildBlur::animationDidEndWithContext(SWAnimationPluginContext*) {
    if (GLContext* current = GLContext::current()) {
        GLFunctions& gl = current->gl();
        gl.glActiveTexture(GL_TEXTURE1);
        gl.glBindTexture(GL_TEXTURE_2D, 0);
        gl.glActiveTexture(GL_TEXTURE0);
        gl.glBindTexture(GL_TEXTURE_2D, 0);
    }
    teardown();
}

// Releases the levels before dropping the entries that hold them; clearing the flag lets the next
// set-up pass without a report.
void SWBuildBlur::teardown() {
    for (Entry& entry : mEntries) {
        for (const Ref<SWBuildBlurTexture>& level : entry.levels) level->teardown();
        if (entry.quad) entry.quad->teardown();
    }
    mEntries.clear();
    mTablesMade = false;
    if (mShader) mShader->teardown();
}

void SWBuildBlur::obRegister(OBRegistry& r) {
    using F = SWBuildBlur;
    SWBuildRegisterFrameBuild<F>(r.def<F, SWAnimationEffect>("SWBuildBlur"))
        .ivar("_animationRect", &F::mAnimationRect)
        .ivar("_projectionMatrix", &F::mProjectionMatrix)
        .exposed("teardown", &F::teardown);
}
