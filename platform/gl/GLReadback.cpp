/*
 * Copies a rectangle of the bound frame buffer into memory and hands it out as an image or as PNG
 * bytes. Both image entry points share one helper and differ only in the row order they ask for,
 * while the PNG path encodes the top-down image. Failures come back as null or an empty optional.
 */
#include "GLReadback.h"

#include "platform/core/OBError.h"
#include "platform/draw/GFImage.h"
#include "platform/gl/GLContext.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

Ref<GFImage> readPixels(GLContext& context, int64_t x, int64_t y, int64_t width, int64_t height, bool topDown,
                        Ref<OBError>* error) {
    // The size is checked in 64 bits before the narrowing casts, the allocation and the GL read
    // that depend on it.
    if (!context.checkSize(width, height, error)) return nullptr;
    if (!context.isCurrent() && !context.makeCurrent(error)) return nullptr;
    GLFunctions& gl = context.gl();
    size_t w = size_t(width), h = size_t(height), rowBytes = w * 4;
    std::vector<uint8_t> rgba(rowBytes * h);
    // The buffer has exactly w * 4 bytes per row. A pack alignment of 8 left by other code would
    // pad a 3-pixel row from 12 to 16 bytes and write past the end.
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.glReadPixels(GLint(x), GLint(y), GLsizei(w), GLsizei(h), GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    if (GLenum status = gl.glGetError(); status != GL_NO_ERROR) {
        char text[96];
        std::snprintf(text, sizeof text, "The pixels could not be read (GL error 0x%04x).", unsigned(status));
        if (error) *error = OBError::make(std::string(GLContextErrorDomain), GLContextErrorIncomplete, text);
        return nullptr;
    }
    // GL counts rows from the bottom and stores R, G, B, A bytes; the drawing layer wants
    // 0xAARRGGBB words, and rows from the top unless the caller keeps GL's order.
    GFPixelBytes words(rowBytes * h);
    for (size_t row = 0; row < h; ++row) {
        // With h = 4 and topDown, output row 0 takes GL row 3 and output row 3 takes GL row 0.
        const uint8_t* from = rgba.data() + (topDown ? h - 1 - row : row) * rowBytes;
        uint32_t* to = reinterpret_cast<uint32_t*>(words.data() + row * rowBytes);
        // The bytes 51, 102, 153, 255 become the word 0xFF336699.
        for (size_t column = 0; column < w; ++column, from += 4)
            to[column] = (uint32_t(from[3]) << 24) | (uint32_t(from[0]) << 16) | (uint32_t(from[1]) << 8) | from[2];
    }
    return GFImage::makeWithPixelBuffer(w, h, GFBitmapFormat::RGBA, std::move(words), rowBytes);
}

}  // namespace

Ref<GFImage> GLReadback::image(GLContext& context, int64_t x, int64_t y, int64_t width, int64_t height,
                               Ref<OBError>* error) {
    return readPixels(context, x, y, width, height, true, error);
}

Ref<GFImage> GLReadback::imageInGLRowOrder(GLContext& context, int64_t x, int64_t y, int64_t width, int64_t height,
                                           Ref<OBError>* error) {
    return readPixels(context, x, y, width, height, false, error);
}

std::optional<OBData> GLReadback::pngData(GLContext& context, int64_t x, int64_t y, int64_t width, int64_t height,
                                          Ref<OBError>* error) {
    Ref<GFImage> read = image(context, x, y, width, height, error);
    if (!read) return std::nullopt;
    OBData png = read->pngData(error);
    // An encoding of no bytes counts as a failure, so a returned value is never empty.
    if (png.length() == 0) return std::nullopt;
    return png;
}
