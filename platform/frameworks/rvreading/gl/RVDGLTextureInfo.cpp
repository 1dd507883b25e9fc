/*
 * Holds one GL texture name and deletes it through withContext, either when releaseTexture is
 * called or when the object is destroyed.
 */
#include "RVDGLTextureInfo.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(RVDGLTextureInfo);

Ref<RVDGLTextureInfo> RVDGLTextureInfo::make(GLContext* context, GLuint name, GLenum target, int64_t width,
                                             int64_t height) {
    return adopt(new RVDGLTextureInfo(context, name, target, width, height));
}

RVDGLTextureInfo::~RVDGLTextureInfo() { releaseTexture(); }

void RVDGLTextureInfo::releaseTexture() {
    if (!_name) return;
    GLuint name = _name;
    // Cleared before the delete, so a second call, such as the destructor's, stops at the check
    // above. The lambda works on the local copy.
    _name = 0;
    withContext([name](GLFunctions& gl) { gl.glDeleteTextures(1, &name); });
}

void RVDGLTextureInfo::obRegister(OBRegistry& r) {
    r.def<RVDGLTextureInfo, OBObject>("RVDGLTextureInfo")
        .exposed("name", &RVDGLTextureInfo::name)
        .exposed("target", &RVDGLTextureInfo::target)
        .exposed("width", &RVDGLTextureInfo::width)
        .exposed("height", &RVDGLTextureInfo::height);
}
