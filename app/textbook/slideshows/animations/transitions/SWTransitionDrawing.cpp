/*
 * Helpers that draw slides as meshes: they build attribute lists and meshes, pick textures, sizes
 * and progress out of the animation contexts, and draw with or without motion blur. They keep no
 * variables of their own; what one call leaves for the next is GL state, such as the bound
 * texture, the active unit and the frame buffer. For motion blur the colour step comes first, then
 * the velocity step, then the result, and the frame buffer name answered by the first must be
 * handed to the last.
 */
#include "app/textbook/slideshows/animations/transitions/SWTransitionDrawing.h"

#include "app/textbook/slideshows/animations/SWAnimationContext.h"
#include "app/textbook/slideshows/animations/SWAnimationPluginContext.h"
#include "platform/frameworks/rvreading/gl/RVDCapabilities.h"
#include "platform/frameworks/rvreading/gl/RVDGLDataBuffer.h"
#include "platform/frameworks/rvreading/gl/RVDGLFrameBuffer.h"
#include "platform/frameworks/rvreading/gl/RVDGLMotionBlurEffect.h"
#include "platform/frameworks/rvreading/gl/RVDGLShader.h"
#include "platform/frameworks/rvreading/gl/RVDTexturedRectangle.h"
#include "platform/gl/GLContext.h"
#include "platform/gl/GLFunctions.h"

#include <algorithm>
#include <cmath>

namespace swtransition {

namespace {

// Null when no context is current, which lets the helpers below turn into no-ops.
GLFunctions* gl() {
    GLContext* context = GLContext::current();
    return context ? &context->gl() : nullptr;
}

Ref<RVDGLDataBufferAttribute> attribute(const char* name, GLenum usage, bool normalized, GLint components) {
    return RVDGLDataBufferAttribute::make(name, usage, GL_FLOAT, normalized, components);
}

}  // namespace

Attributes sheetAttributes() {
    // The usage is a hint to GL: positions and normals are expected to be rewritten often, texture
    // coordinates to stay as they are.
    return {attribute(kRVDGLShaderAttributePosition, GL_DYNAMIC_DRAW, false, 3),
            attribute(kRVDGLShaderAttributeTexCoord, GL_STATIC_DRAW, true, 2),
            attribute(kRVDGLShaderAttributeNormal, GL_DYNAMIC_DRAW, true, 3)};
}

Attributes velocityAttributes() {
    return {attribute(kRVDGLShaderAttributePosition, GL_DYNAMIC_DRAW, false, 3),
            attribute(kRVDGLShaderAttributePreviousPosition, GL_DYNAMIC_DRAW, false, 3)};
}

uint64_t indexOf(const Attributes& list, const RVDGLDataBufferAttribute* attribute) {
    // Compares pointers and not names, so an attribute from a second sheetAttributes() call is not
    // found in the first list.
    const auto found = std::find_if(list.begin(), list.end(), [&](const auto& a) { return a.get() == attribute; });
    return uint64_t(found - list.begin());
}

Ref<RVDGLDataBuffer> makeMesh(const Attributes& list, int64_t n) {
    return RVDGLDataBuffer::makeWithMeshSize(list, GFSizeMake(GFFloat(n), GFFloat(n)));
}

bool drawsMotionBlur(SWAnimationContext* context) {
    const RVDCapabilities* capabilities = context ? context->capabilities() : nullptr;
    // Missing capabilities count as no motion blur.
    return capabilities && !capabilities->isRendererH5OrBelow();
}

UXTransform3D projection(SWAnimationContext* context) {
    if (context) return context->slideProjectionMatrix();
    UXTransform3D zero;
    zero.m11 = zero.m22 = zero.m33 = zero.m44 = 0;
    return zero;
}

namespace {

bool usable(GFSize size) {
    // Infinity would pass the > 0 tests, so it is ruled out on its own.
    return std::isfinite(size.width) && std::isfinite(size.height) && size.width > 0 && size.height > 0;
}

}  // namespace

GFSize sheetSize(SWAnimationContext* context, const RVDTexturedRectangle* texture) {
    // A texture with an unusable size rules out the mesh even when the slide's size is good.
    if (!texture || !texture->image() || !usable(texture->size())) return GFSizeZero;
    const GFSize slide = context ? context->slideRect().size : GFSizeZero;
    // A 640 × 480 image on a 320 × 240 slide gives 320 × 240. The texture's size also steps in
    // when the context's slide has no usable size.
    return usable(slide) ? slide : texture->size();
}

double percentOf(const SWAnimationPluginContext* context) {
    const double p = context ? context->percent() : 0;
    // NaN is handled first because std::clamp would hand it back: its comparisons with NaN are all
    // false. 1.2 gives 1 and −0.1 gives 0.
    return std::isnan(p) ? 1 : std::clamp(p, 0.0, 1.0);
}

RVDTexturedRectangle* incomingTexture(const SWAnimationPluginContext* context) {
    return context && !context->textures().empty() ? context->textures().back().get() : nullptr;
}

RVDTexturedRectangle* outgoingTexture(const SWAnimationPluginContext* context) {
    // A single texture counts as the incoming slide, so it is not answered here a second time.
    return context && context->textures().size() >= 2 ? context->textures().front().get() : nullptr;
}

void setUpTexture(RVDTexturedRectangle* texture) {
    GLFunctions* g = gl();
    // The setup call stands last in the chain, so it runs only with a texture and a current
    // context.
    if (!texture || !g || !texture->setupSingleTexture()) return;
    g->glActiveTexture(GL_TEXTURE0);
    g->glBindTexture(GL_TEXTURE_2D, texture->singleTextureName());
    g->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    g->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

void bindTexture(const RVDTexturedRectangle* texture) {
    GLFunctions* g = gl();
    if (!g) return;
    g->glActiveTexture(GL_TEXTURE0);
    // Name 0 unbinds, so a null texture does not leave the previous one in place.
    g->glBindTexture(GL_TEXTURE_2D, texture ? texture->singleTextureName() : 0);
}

// The shift by 1 brings the flipped coordinate back into 0 … 1: 0.25 becomes −0.25 and then 0.75.
GFAffineTransform mirrorU() { return GFAffineTransformMake(-1, 0, 0, 1, 1, 0); }
GFAffineTransform mirrorV() { return GFAffineTransformMake(1, 0, 0, -1, 0, 1); }

void drawVelocities(RVDGLShader* shader, RVDGLDataBuffer* mesh, bool twoPasses) {
    GLFunctions* g = gl();
    if (!g || !shader || !mesh) return;
    if (!twoPasses) {
        mesh->drawWithShader(shader);
        return;
    }
    g->glEnable(GL_CULL_FACE);
    // Culling the front faces first draws the back ones, and the front ones then go over them.
    // Culling ends up off, whatever it was before.
    g->glCullFace(GL_FRONT);
    mesh->drawWithShader(shader);
    g->glCullFace(GL_BACK);
    mesh->drawWithShader(shader);
    g->glDisable(GL_CULL_FACE);
}

GLuint bindMotionBlurColor(RVDGLMotionBlurEffect* blur) {
    // Read before the blur effect binds its own buffer; afterwards it would name that one, and the
    // result would go there.
    const GLuint current = RVDGLFrameBuffer::currentGLFramebuffer();
    blur->bindColorFramebuffer();
    return current;
}

void bindMotionBlurVelocity(RVDGLMotionBlurEffect* blur) { blur->bindVelocityFramebuffer(); }

void drawMotionBlurResult(RVDGLMotionBlurEffect* blur, GLuint framebuffer) {
    blur->unbindFramebufferAndBindGLFramebuffer(framebuffer);
    blur->drawResultWithCurrentGLFramebuffer(framebuffer);
    // The velocity buffer's clear colour stays set and the result leaves unit 0 active: put back what the
    // next frame expects.
    GLFunctions* g = gl();
    if (!g) return;
    g->glClearColor(0, 0, 0, 0);
    g->glActiveTexture(GL_TEXTURE0);
}

}  // namespace swtransition
