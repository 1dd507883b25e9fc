#pragma once
// Makes RGBA textures from images: no mipmaps, linear filtering, edges clamped. The rows
// go in bottom-up, so texture coordinate (0, 0) is the image's lower left corner, as GL
// counts. An image larger than the context takes, or than the drawing layer reads, is
// refused before anything is allocated.

#include "platform/core/OBObject.h"

#include <string>

class GFImage;
class OBError;
class OBRegistry;
class RVDGLTextureInfo;

class RVDGLTextureLoader : public OBObject {
public:
    // "textureWithContentsOfFile:generateMipmaps:error:": in the current context; mipmaps are never made.
    static Ref<RVDGLTextureInfo> textureWithContentsOfFile(const std::string& path, bool generateMipmaps,
                                                           Ref<OBError>* error);
    static Ref<RVDGLTextureInfo> textureWithImage(const GFImage& image, Ref<OBError>* error);
    // An empty texture of the size (for frame buffers); its pixels are undefined.
    static Ref<RVDGLTextureInfo> emptyTexture(int64_t width, int64_t height, Ref<OBError>* error);

    static void obRegister(OBRegistry&);
};
