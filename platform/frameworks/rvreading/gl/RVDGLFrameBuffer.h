#pragma once
// An off-screen frame buffer of one or more RGBA colour textures, one attached at a time
// (the next in turn with setCurrentTextureToNext, for effects that feed a frame into the
// next). Binding it sets the viewport to its size; unbinding puts back the frame buffer
// that was bound before.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"
#include "platform/frameworks/rvreading/gl/RVDGLObject.h"
#include "platform/frameworks/rvreading/gl/RVDGLTextureInfo.h"

#include <vector>

class OBError;
class OBRegistry;

class RVDGLFrameBuffer : public OBObject, public RVDGLObject {
public:
    // The most colour textures one frame buffer cycles through.
    static constexpr size_t maximumTextureCount = 8;

    // "initWithSize:" and "initWithSize:textureCount:" in the current context; null and the
    // error for a size past the limits, a count of 0 or above the maximum, or an incomplete buffer.
    static Ref<RVDGLFrameBuffer> makeWithSize(GFSize size, size_t textureCount = 1, Ref<OBError>* error = nullptr);
    ~RVDGLFrameBuffer() override;

    // "currentGLFramebuffer": the frame buffer bound in the current context now.
    static GLuint currentGLFramebuffer();

    GFSize size() const noexcept { return _size; }
    GLuint framebuffer() const noexcept { return _framebuffer; }
    // "bindFramebuffer": binds it and sets the viewport to its size.
    void bindFramebuffer();
    // "unbindFramebufferAndBindGLFramebuffer:".
    void unbindFramebufferAndBindGLFramebuffer(GLuint framebuffer);
    // "currentGLTexture": the texture drawn into now.
    GLuint currentGLTexture() const noexcept;
    const Ref<RVDGLTextureInfo>& currentTexture() const noexcept { return _textures[_current]; }
    // "setCurrentTextureToNext": attaches the next texture in turn.
    void setCurrentTextureToNext();
    size_t textureCount() const noexcept { return _textures.size(); }

    static void obRegister(OBRegistry&);

private:
    RVDGLFrameBuffer(GLContext* context, GFSize size) : RVDGLObject(context), _size(size) {}
    void attachCurrent();

    GFSize _size;
    GLuint _framebuffer = 0;
    std::vector<Ref<RVDGLTextureInfo>> _textures;
    size_t _current = 0;
};
