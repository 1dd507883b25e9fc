/*
 * Draws a picture and its blurred glow through three off-screen buffers. The caller binds the
 * effect's buffer, draws into it, unbinds it and then asks for the bloom. That call shrinks the
 * picture into the first small buffer, blurs it across into the second and down back into the
 * first, and lays the picture and the glow over the target. The viewport saved at binding is what
 * the last step draws into, so the order of calls matters.
 */
#include "RVDGLBloomEffect.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/gl/RVDGLDataBuffer.h"
#include "platform/frameworks/rvreading/gl/RVDGLFrameBuffer.h"
#include "platform/frameworks/rvreading/gl/RVDGLGeometry.h"
#include "platform/frameworks/rvreading/gl/RVDGLShader.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(RVDGLBloomEffect);

namespace {

// Nine binomial taps along Step (one texel across or down).
const char* const kBlurFragment = R"(
precision mediump float;
uniform sampler2D Texture;
uniform vec2 Step;
varying vec2 vTexCoord;
void main() {
    float weights[5];
    weights[0] = 70.0; weights[1] = 56.0; weights[2] = 28.0; weights[3] = 8.0; weights[4] = 1.0;
    vec4 sum = texture2D(Texture, vTexCoord) * weights[0];
    for (int i = 1; i < 5; ++i) {
        sum += texture2D(Texture, vTexCoord + Step * float(i)) * weights[i];
        sum += texture2D(Texture, vTexCoord - Step * float(i)) * weights[i];
    }
    gl_FragColor = sum / 256.0;
}
)";

}  // namespace

Ref<RVDGLBloomEffect> RVDGLBloomEffect::makeWithEffectSize(GFSize effectSize, double blurScale, Ref<OBError>* error) {
    Ref<RVDGLBloomEffect> effect = adopt(new RVDGLBloomEffect(effectSize));
    // A blur scale that is NaN or infinite counts as 1, and the others are clamped.
    double scale = std::isfinite(blurScale) ? std::clamp(blurScale, 1.0 / 64, 1.0) : 1.0;
    // Rounded up and at least one pixel, so a small effect still has a buffer to blur in: 33 at a
    // scale of 0.5 gives 17.
    GFSize small = GFSizeMake(std::max(1.0, std::ceil(effectSize.width * scale)),
                              std::max(1.0, std::ceil(effectSize.height * scale)));
    effect->_effect = RVDGLFrameBuffer::makeWithSize(effectSize, 1, error);
    if (!effect->_effect) return nullptr;
    effect->_blurA = RVDGLFrameBuffer::makeWithSize(small, 1, error);
    // Not tried once the first blur buffer has failed, so the error stays that of the first
    // failure and one check covers both.
    effect->_blurB = effect->_blurA ? RVDGLFrameBuffer::makeWithSize(small, 1, error) : nullptr;
    if (!effect->_blurB) return nullptr;
    effect->_blur = RVDGLShader::makeWithSources(kRVDGLWholeViewVertexShader, kBlurFragment, {kRVDGLShaderUniformTexture, "Step"},
                                                 {kRVDGLShaderAttributePosition, kRVDGLShaderAttributeTexCoord});
    effect->_draw = RVDGLShader::makeDefaultTextureAndOpacityShader();
    for (RVDGLShader* shader : {effect->_blur.get(), effect->_draw.get()})
        if (!shader->isValid()) {
            if (error) *error = shader->error();
            return nullptr;
        }
    // The blur passes fill their target in clip coordinates, -1 to 1, while the final rectangle is
    // in the effect's own units and goes through the caller's matrix.
    effect->_wholeView = RVDGLDataBuffer::makeWithVertexRect(GFRectMake(-1, -1, 2, 2), RVDRectUnit());
    effect->_rectangle = RVDGLDataBuffer::makeWithVertexRect(RVDRectWithSize(effect->_effect->size()), RVDRectUnit());
    return effect;
}

RVDGLBloomEffect::~RVDGLBloomEffect() = default;

GFSize RVDGLBloomEffect::blurSize() const noexcept { return _blurA->size(); }

void RVDGLBloomEffect::bindFramebuffer() {
    // Read before the bind, which replaces the viewport.
    _effect->gl().glGetIntegerv(GL_VIEWPORT, _viewport);
    _effect->bindFramebuffer();
    _effect->gl().glClearColor(0, 0, 0, 0);
    _effect->gl().glClear(GL_COLOR_BUFFER_BIT);
}

void RVDGLBloomEffect::unbindFramebufferAndBindGLFramebuffer(GLuint framebuffer) {
    _effect->unbindFramebufferAndBindGLFramebuffer(framebuffer);
}

// Draws one buffer into the other through the nine taps. The two must differ, since GL does not
// define sampling a texture while drawing into it. The caller has already turned blending off and
// made texture unit 0 active.
void RVDGLBloomEffect::blurPass(RVDGLFrameBuffer& from, RVDGLFrameBuffer& to, GFPoint step) {
    to.bindFramebuffer();
    GLFunctions& gl = to.gl();
    gl.glClearColor(0, 0, 0, 0);
    gl.glClear(GL_COLOR_BUFFER_BIT);
    gl.glBindTexture(GL_TEXTURE_2D, from.currentGLTexture());
    _blur->setGLint_forUniform(0, kRVDGLShaderUniformTexture);
    _blur->setPoint2D_forUniform(step, "Step");
    _wholeView->drawWithShader(_blur.get());
}

void RVDGLBloomEffect::drawBloomEffectWithMVPMatrix_bloomAmount_currentGLFramebuffer(const UXTransform3D& mvp,
                                                                                    double bloomAmount,
                                                                                    GLuint framebuffer) {
    GLFunctions& gl = _effect->gl();
    // The blur passes replace what they draw; the caller's blending applies to the last step only.
    GLint blending = 0;
    gl.glGetIntegerv(GL_BLEND, &blending);
    gl.glDisable(GL_BLEND);
    gl.glActiveTexture(GL_TEXTURE0);
    GFSize small = blurSize();
    // With a step of zero the nine taps fall on the same place, and their weights, 70 + 2 × (56 +
    // 28 + 8 + 1) = 256, divide out to a plain copy at the smaller size.
    blurPass(*_effect, *_blurA, {0, 0});  // shrink
    // One texel in texture coordinates: 1/16 for a buffer 16 wide. The taps reach four texels to
    // either side, about eight pixels of the effect at a blur scale of 0.5.
    blurPass(*_blurA, *_blurB, {1 / small.width, 0});
    blurPass(*_blurB, *_blurA, {0, 1 / small.height});
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // The passes have left the viewport at the small size. The saved one is still all zeros if
    // bindFramebuffer was not called before, and then the effect's size is used.
    if (_viewport[2] > 0 && _viewport[3] > 0) gl.glViewport(_viewport[0], _viewport[1], _viewport[2], _viewport[3]);
    else gl.glViewport(0, 0, GLsizei(_effect->size().width), GLsizei(_effect->size().height));
    if (blending) gl.glEnable(GL_BLEND);
    _draw->setMat4WithTransform3D_forUniform(mvp, kRVDGLShaderUniformMVPMatrix);
    _draw->setGLint_forUniform(0, kRVDGLShaderUniformTexture);
    // What was drawn, as it was, then its glow at the bloom amount.
    gl.glBindTexture(GL_TEXTURE_2D, _effect->currentGLTexture());
    _draw->setGLfloat_forUniform(1, kRVDGLShaderUniformOpacity);
    _rectangle->drawWithShader(_draw.get());
    gl.glBindTexture(GL_TEXTURE_2D, _blurA->currentGLTexture());
    // The matrix and the texture unit stay set from the first draw; just the texture and the
    // opacity change.
    _draw->setGLfloat_forUniform(GLfloat(bloomAmount), kRVDGLShaderUniformOpacity);
    _rectangle->drawWithShader(_draw.get());
}

namespace {

// The registered form has no place for an error, so a failure shows as null alone.
Ref<RVDGLBloomEffect> initWithEffectSize(GFSize size, double blurScale) {
    return RVDGLBloomEffect::makeWithEffectSize(size, blurScale);
}

}  // namespace

void RVDGLBloomEffect::obRegister(OBRegistry& r) {
    r.def<RVDGLBloomEffect, OBObject>("RVDGLBloomEffect")
        .classMethod("initWithEffectSize:blurScale:", &initWithEffectSize)
        .exposed("drawBloomEffectWithMVPMatrix:bloomAmount:currentGLFramebuffer:",
                 &RVDGLBloomEffect::drawBloomEffectWithMVPMatrix_bloomAmount_currentGLFramebuffer)
        .exposed("bindFramebuffer", &RVDGLBloomEffect::bindFramebuffer)
        .exposed("unbindFramebufferAndBindGLFramebuffer:", &RVDGLBloomEffect::unbindFramebufferAndBindGLFramebuffer);
}
