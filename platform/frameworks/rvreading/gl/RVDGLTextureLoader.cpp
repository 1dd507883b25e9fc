/*
 * Turns an image, or just a size, into a GL texture wrapped in an RVDGLTextureInfo. Files are
 * decoded to a GFImage, images are converted to tightly packed RGBA with the rows reversed, and
 * both paths end in upload, as emptyTexture does. A context must be current from the start, and
 * failures come back as null with the error filled in.
 */
#include "RVDGLTextureLoader.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/gl/RVDGLTextureInfo.h"

#include <vector>

OB_REGISTERS(RVDGLTextureLoader);

namespace {

Ref<RVDGLTextureInfo> upload(int64_t width, int64_t height, const uint8_t* rgba, Ref<OBError>* error) {
    GLContext* context = RVDGLObject::requireCurrentContext("A texture", error);
    // Checked before glGenTextures, so a refusal leaves no texture name behind.
    if (!context || !context->checkSize(width, height, error)) return nullptr;
    GLFunctions& gl = context->gl();
    GLuint name = 0;
    gl.glGenTextures(1, &name);
    gl.glBindTexture(GL_TEXTURE_2D, name);
    // OpenGL ES 2 samples a texture whose sides are not powers of two as black unless it has a
    // filter without mipmaps and clamped edges.
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A null rgba, as emptyTexture passes, reserves the storage without filling it.
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(width), GLsizei(height), 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // The info takes over the name before the error check, so the early return below deletes the
    // texture as info goes out of scope.
    Ref<RVDGLTextureInfo> info = RVDGLTextureInfo::make(context, name, GL_TEXTURE_2D, width, height);
    if (GLenum status = gl.glGetError(); status != GL_NO_ERROR) {
        if (error)
            *error = OBError::make(std::string(GLContextErrorDomain), GLContextErrorTooLarge,
                                   "The texture could not be made (GL error " + std::to_string(status) + ").");
        return nullptr;
    }
    return info;
}

}  // namespace

Ref<RVDGLTextureInfo> RVDGLTextureLoader::textureWithContentsOfFile(const std::string& path, bool,
                                                                    Ref<OBError>* error) {
    Ref<GFImage> image = GFImage::makeWithContentsOfFile(path, 1, error);
    return image ? textureWithImage(*image, error) : nullptr;
}

Ref<RVDGLTextureInfo> RVDGLTextureLoader::textureWithImage(const GFImage& image, Ref<OBError>* error) {
    size_t w = image.width(), h = image.height();
    GLContext* context = RVDGLObject::requireCurrentContext("A texture", error);
    // upload checks the size too, but here it must come before w * h * 4 is computed and
    // allocated.
    if (!context || !context->checkSize(int64_t(w), int64_t(h), error)) return nullptr;
    std::vector<uint8_t> rgba(w * h * 4);
    for (size_t y = 0; y < h; ++y) {
        // Image row 0 goes to the last row of the buffer: with h = 3, rows 0, 1, 2 land in 2, 1,
        // 0.
        uint8_t* to = rgba.data() + (h - 1 - y) * w * 4;
        for (size_t x = 0; x < w; ++x, to += 4) {
            GFPixel p = GFPixel::read(image.bytes(), image.bytesPerRow(), image.format(), x, y);
            to[0] = p.red, to[1] = p.green, to[2] = p.blue, to[3] = p.alpha;
        }
    }
    return upload(int64_t(w), int64_t(h), rgba.data(), error);
}

Ref<RVDGLTextureInfo> RVDGLTextureLoader::emptyTexture(int64_t width, int64_t height, Ref<OBError>* error) {
    return upload(width, height, nullptr, error);
}

void RVDGLTextureLoader::obRegister(OBRegistry& r) {
    r.def<RVDGLTextureLoader, OBObject>("RVDGLTextureLoader");
}
