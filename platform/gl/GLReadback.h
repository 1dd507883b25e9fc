#pragma once
// The pixels of the bound frame buffer as an image of the drawing layer: rows turned
// top-down and colour kept premultiplied, as the drawing layer stores it; and as PNG.

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"

#include <cstdint>
#include <optional>

class GFImage;
class GLContext;
class OBError;

class GLReadback {
public:
    // The width × height pixels from (x, y) of the bound frame buffer of the context, which must be
    // current; null and the error for a size past the limits or a GL error.
    static Ref<GFImage> image(GLContext& context, int64_t x, int64_t y, int64_t width, int64_t height,
                              Ref<OBError>* error = nullptr);
    // The same pixels with the rows left in GL's order, the bottom row first.
    static Ref<GFImage> imageInGLRowOrder(GLContext& context, int64_t x, int64_t y, int64_t width, int64_t height,
                                          Ref<OBError>* error = nullptr);
    static std::optional<OBData> pngData(GLContext& context, int64_t x, int64_t y, int64_t width, int64_t height,
                                         Ref<OBError>* error = nullptr);
};
