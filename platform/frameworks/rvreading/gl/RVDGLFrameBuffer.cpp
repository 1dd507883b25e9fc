/*
 * Creates an off-screen GL frame buffer with a ring of equally sized textures and switches which
 * of them is attached. Creation does the work that can fail and puts the caller's binding back, as
 * does moving to the next texture. Only binding for drawing changes the binding on purpose, so a
 * caller first saves the name from currentGLFramebuffer and hands it back when unbinding.
 */
#include "RVDGLFrameBuffer.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/gl/RVDGLTextureInfo.h"
#include "platform/frameworks/rvreading/gl/RVDGLTextureLoader.h"

#include <cmath>

OB_REGISTERS(RVDGLFrameBuffer);

Ref<RVDGLFrameBuffer> RVDGLFrameBuffer::makeWithSize(GFSize size, size_t textureCount, Ref<OBError>* error) {
    GLContext* context = requireCurrentContext("A frame buffer", error);
    if (!context) return nullptr;
    // The count is unsigned, so a negative number converted on the way in arrives as a huge one
    // and is refused here too.
    if (textureCount == 0 || textureCount > maximumTextureCount) {
        if (error)
            *error = OBError::make(std::string(GLContextErrorDomain), GLContextErrorTooLarge,
                                   "A frame buffer takes 1 to " + std::to_string(maximumTextureCount) + " textures.");
        return nullptr;
    }
    // A side that is not a number or beyond any buffer becomes one the size check refuses.
    auto pixels = [](GFFloat side) { return std::isfinite(side) && std::fabs(side) < 1e9 ? int64_t(std::ceil(side)) : -1; };
    // Fractional sides round up: 31.2 becomes 32, while −0.5 becomes 0. The 1e9 bound also keeps
    // the conversion to an integer in range.
    int64_t width = pixels(size.width), height = pixels(size.height);
    if (!context->checkSize(width, height, error)) return nullptr;
    // Keeps the rounded size, so the viewport set later matches the textures. From here on an
    // early return drops the reference, and the destructor cleans up.
    Ref<RVDGLFrameBuffer> buffer = adopt(new RVDGLFrameBuffer(context, GFSizeMake(GFFloat(width), GFFloat(height))));
    for (size_t i = 0; i < textureCount; ++i) {
        Ref<RVDGLTextureInfo> texture = RVDGLTextureLoader::emptyTexture(width, height, error);
        if (!texture) return nullptr;
        buffer->_textures.push_back(texture);
    }
    GLFunctions& gl = context->gl();
    GLuint previous = currentGLFramebuffer();
    gl.glGenFramebuffers(1, &buffer->_framebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, buffer->_framebuffer);
    buffer->attachCurrent();
    // GL reports on the buffer bound now, so this must come before the old binding is restored.
    // Restoring it before looking at the result covers success and failure alike.
    GLenum status = gl.glCheckFramebufferStatus(GL_FRAMEBUFFER);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, previous);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        if (error)
            *error = OBError::make(std::string(GLContextErrorDomain), GLContextErrorIncomplete,
                                   "The frame buffer is incomplete (status " + std::to_string(status) + ").");
        return nullptr;
    }
    return buffer;
}

RVDGLFrameBuffer::~RVDGLFrameBuffer() {
    GLuint framebuffer = _framebuffer;
    // The name is still 0 if a texture failed before the buffer was generated. It is captured by
    // value, so the deletion does not reach back into this object.
    if (framebuffer) withContext([framebuffer](GLFunctions& gl) { gl.glDeleteFramebuffers(1, &framebuffer); });
}

GLuint RVDGLFrameBuffer::currentGLFramebuffer() {
    GLContext* context = GLContext::current();
    // 0 is also GL's name for the default frame buffer, so callers cannot tell the two cases
    // apart.
    if (!context) return 0;
    GLint bound = 0;
    context->gl().glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    return GLuint(bound);
}

void RVDGLFrameBuffer::bindFramebuffer() {
    gl().glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    gl().glViewport(0, 0, GLsizei(_size.width), GLsizei(_size.height));
}

void RVDGLFrameBuffer::unbindFramebufferAndBindGLFramebuffer(GLuint framebuffer) {
    // The viewport stays as bindFramebuffer set it; code that goes on drawing into the other
    // buffer sets its own.
    gl().glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

GLuint RVDGLFrameBuffer::currentGLTexture() const noexcept { return _textures[_current]->name(); }

void RVDGLFrameBuffer::attachCurrent() {
    // Acts on whichever buffer is bound, so callers bind _framebuffer first. The new texture
    // replaces the one attached before.
    gl().glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, currentGLTexture(), 0);
}

void RVDGLFrameBuffer::setCurrentTextureToNext() {
    // With two textures the index goes 0, 1, 0; with one it stays 0. It moves first because
    // attachCurrent reads it.
    _current = (_current + 1) % _textures.size();
    GLuint previous = currentGLFramebuffer();
    gl().glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    attachCurrent();
    gl().glBindFramebuffer(GL_FRAMEBUFFER, previous);
}

void RVDGLFrameBuffer::obRegister(OBRegistry& r) {
    r.def<RVDGLFrameBuffer, OBObject>("RVDGLFrameBuffer")
        .classMethod("currentGLFramebuffer", &RVDGLFrameBuffer::currentGLFramebuffer)
        .exposed("bindFramebuffer", &RVDGLFrameBuffer::bindFramebuffer)
        .exposed("unbindFramebufferAndBindGLFramebuffer:", &RVDGLFrameBuffer::unbindFramebufferAndBindGLFramebuffer)
        .exposed("currentGLTexture", &RVDGLFrameBuffer::currentGLTexture)
        .exposed("setCurrentTextureToNext", &RVDGLFrameBuffer::setCurrentTextureToNext);
}
