/*
 * Blurs a finished frame along the velocity stored for each pixel. The maker builds two buffers of
 * equal size, the shader that combines them and a quad over the whole view. A frame then goes in a
 * fixed order: bind and draw the colour, bind and draw the velocity with a shader scaled by
 * updateVelocityScaleInShader, bind the target again, and draw the result. Colour sits in texture
 * unit 0 and velocity in unit 1, an agreement between the maker and the final draw.
 */
#include "RVDGLMotionBlurEffect.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/gl/RVDGLDataBuffer.h"
#include "platform/frameworks/rvreading/gl/RVDGLFrameBuffer.h"
#include "platform/frameworks/rvreading/gl/RVDGLGeometry.h"
#include "platform/frameworks/rvreading/gl/RVDGLShader.h"

#include <string>

OB_REGISTERS(RVDGLMotionBlurEffect);

namespace {

// SAMPLES and MAXIMUM_BLUR come as defines.
const char* const kFragment = R"(
precision mediump float;
uniform sampler2D Texture;
uniform sampler2D Texture2;
varying vec2 vTexCoord;
void main() {
    vec2 velocity = (texture2D(Texture2, vTexCoord).rg - 0.5) * 2.0 * MAXIMUM_BLUR;
    vec4 sum = vec4(0.0);
    for (int i = 0; i < SAMPLES; ++i) {
        float t = float(i) / float(SAMPLES - 1) - 0.5;
        sum += texture2D(Texture, vTexCoord + velocity * t);
    }
    gl_FragColor = sum / float(SAMPLES);
}
)";

}  // namespace

Ref<RVDGLMotionBlurEffect> RVDGLMotionBlurEffect::makeWithFramebufferSize(GFSize framebufferSize, GFSize slideSize,
                                                                          Ref<OBError>* error) {
    Ref<RVDGLMotionBlurEffect> effect = adopt(new RVDGLMotionBlurEffect(slideSize));
    effect->_color = RVDGLFrameBuffer::makeWithSize(framebufferSize, 1, error);
    // Skipped when the colour buffer failed, so the first error is kept and one null check covers
    // both buffers.
    effect->_velocity = effect->_color ? RVDGLFrameBuffer::makeWithSize(framebufferSize, 1, error) : nullptr;
    if (!effect->_velocity) return nullptr;
    // The defines make the loop bound a constant, as GLSL ES 1.00 expects, and to_string writes
    // 0.1 as "0.100000", a float literal. With 9 samples t runs from -0.5 to 0.5 in steps of 1/8,
    // so the blur is centred on the pixel: red 1 gives a velocity of 0.1 and samples up to 0.05 of
    // the width to either side.
    effect->_composite = RVDGLShader::makeWithSources(
        kRVDGLWholeViewVertexShader, kFragment, {kRVDGLShaderUniformTexture, kRVDGLShaderUniformTexture2},
        {kRVDGLShaderAttributePosition, kRVDGLShaderAttributeTexCoord},
        {"SAMPLES " + std::to_string(sampleCount), "MAXIMUM_BLUR " + std::to_string(maximumBlur)});
    if (!effect->_composite->isValid()) {
        if (error) *error = effect->_composite->error();
        return nullptr;
    }
    // These are texture unit numbers, not texture names. They stay in the program, so setting them
    // once is enough.
    effect->_composite->setGLint_forUniform(0, kRVDGLShaderUniformTexture);
    effect->_composite->setGLint_forUniform(1, kRVDGLShaderUniformTexture2);
    effect->_quad = RVDGLDataBuffer::makeWithVertexRect(GFRectMake(-1, -1, 2, 2), RVDRectUnit());
    return effect;
}

RVDGLMotionBlurEffect::~RVDGLMotionBlurEffect() = default;

void RVDGLMotionBlurEffect::bindColorFramebuffer() {
    _color->bindFramebuffer();
    _color->gl().glClearColor(0, 0, 0, 0);
    _color->gl().glClear(GL_COLOR_BUFFER_BIT);
}

void RVDGLMotionBlurEffect::bindVelocityFramebuffer() {
    _velocity->bindFramebuffer();
    // The composite shader subtracts 0.5, so this is rest. Cleared to 0 instead, untouched pixels
    // would be blurred by the full length.
    _velocity->gl().glClearColor(0.5f, 0.5f, 0, 0);
    _velocity->gl().glClear(GL_COLOR_BUFFER_BIT);
}

void RVDGLMotionBlurEffect::updateVelocityScaleInShader(RVDGLShader* shader) {
    if (!shader || _slideSize.width <= 0 || _slideSize.height <= 0) return;
    // A velocity of the longest blur reaches 0 or 1.
    shader->setPoint2D_forUniform({0.5 / (maximumBlur * _slideSize.width), 0.5 / (maximumBlur * _slideSize.height)},
                                  "VelocityScale");
}

void RVDGLMotionBlurEffect::unbindFramebufferAndBindGLFramebuffer(GLuint framebuffer) {
    _color->unbindFramebufferAndBindGLFramebuffer(framebuffer);
}

void RVDGLMotionBlurEffect::drawResultWithCurrentGLFramebuffer(GLuint framebuffer) {
    GLFunctions& gl = _color->gl();
    // The target must not be one of the effect's own two buffers: GL leaves sampling a texture
    // while drawing into it undefined.
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    GFSize size = _color->size();
    gl.glViewport(0, 0, GLsizei(size.width), GLsizei(size.height));
    // Unit 1 is filled first so that unit 0 is the active one again when the quad draws.
    gl.glActiveTexture(GL_TEXTURE1);
    gl.glBindTexture(GL_TEXTURE_2D, _velocity->currentGLTexture());
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, _color->currentGLTexture());
    _quad->drawWithShader(_composite.get());
}

void RVDGLMotionBlurEffect::obRegister(OBRegistry& r) {
    r.def<RVDGLMotionBlurEffect, OBObject>("RVDGLMotionBlurEffect")
        .exposed("bindColorFramebuffer", &RVDGLMotionBlurEffect::bindColorFramebuffer)
        .exposed("bindVelocityFramebuffer", &RVDGLMotionBlurEffect::bindVelocityFramebuffer)
        .exposed("updateVelocityScaleInShader:", &RVDGLMotionBlurEffect::updateVelocityScaleInShader)
        .exposed("unbindFramebufferAndBindGLFramebuffer:", &RVDGLMotionBlurEffect::unbindFramebufferAndBindGLFramebuffer)
        .exposed("drawResultWithCurrentGLFramebuffer:", &RVDGLMotionBlurEffect::drawResultWithCurrentGLFramebuffer);
}
