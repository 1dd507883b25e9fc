#pragma once
// An image to be drawn as a GL texture, with its frame on the show. The texture is made
// by setupSingleTexture in the current context and freed by releaseSingleTexture (or when
// the rectangle goes), once.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

#include <GLES2/gl2.h>

class GFImage;
class OBError;
class OBRegistry;
class RVDGLTextureInfo;

class RVDTexturedRectangle : public OBObject {
public:
    // The frame starts as the image's pixel size at the origin.
    static Ref<RVDTexturedRectangle> makeWithImage(Ref<GFImage> image);
    ~RVDTexturedRectangle() override;

    const Ref<GFImage>& image() const noexcept { return _image; }
    GFSize size() const noexcept;
    GFRect frame() const noexcept { return _frame; }
    void setFrame(GFRect frame) noexcept { _frame = frame; }
    GFRect frameOnCanvas() const noexcept { return _frameOnCanvas; }
    void setFrameOnCanvas(GFRect frame) noexcept { _frameOnCanvas = frame; }
    GFFloat singleTextureOpacity() const noexcept { return _opacity; }
    void setSingleTextureOpacity(GFFloat opacity) noexcept { _opacity = opacity; }

    // "setupSingleTexture": makes the texture once; false and the error when it cannot be made
    // (no current context, an image past the limits).
    bool setupSingleTexture(Ref<OBError>* error = nullptr);
    void releaseSingleTexture();
    // 0 before set-up and after release.
    GLuint singleTextureName() const noexcept;
    GLenum singleTextureTarget() const noexcept { return GL_TEXTURE_2D; }
    const Ref<RVDGLTextureInfo>& textureInfo() const noexcept { return _texture; }

    static void obRegister(OBRegistry&);

private:
    explicit RVDTexturedRectangle(Ref<GFImage> image);
    bool setupSingleTextureExposed() { return setupSingleTexture(); }

    Ref<GFImage> _image;
    GFRect _frame{};
    GFRect _frameOnCanvas{};
    GFFloat _opacity = 1;
    Ref<RVDGLTextureInfo> _texture;
};
