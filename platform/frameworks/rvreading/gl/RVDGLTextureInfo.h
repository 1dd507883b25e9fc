#pragma once
// A GL texture of the kit: its name, target and pixel size. It owns the texture and frees
// it once, with its context current.

#include "platform/core/OBObject.h"
#include "platform/frameworks/rvreading/gl/RVDGLObject.h"

#include <cstdint>

class OBRegistry;

class RVDGLTextureInfo : public OBObject, public RVDGLObject {
public:
    // Takes over a texture made in the context.
    static Ref<RVDGLTextureInfo> make(GLContext* context, GLuint name, GLenum target, int64_t width, int64_t height);
    ~RVDGLTextureInfo() override;

    GLuint name() const noexcept { return _name; }
    GLenum target() const noexcept { return _target; }
    int64_t width() const noexcept { return _width; }
    int64_t height() const noexcept { return _height; }
    // Frees the texture now (it is freed once, whoever asks first).
    void releaseTexture();

    static void obRegister(OBRegistry&);

private:
    RVDGLTextureInfo(GLContext* context, GLuint name, GLenum target, int64_t width, int64_t height)
        : RVDGLObject(context), _name(name), _target(target), _width(width), _height(height) {}

    GLuint _name;
    GLenum _target;
    int64_t _width, _height;
};
