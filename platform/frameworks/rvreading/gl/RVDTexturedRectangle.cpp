/*
 * Ties an image to a GL texture that is made on request and kept until released.
 * setupSingleTexture uploads through RVDGLTextureLoader and does nothing more while a texture is
 * held; releaseSingleTexture, which the destructor also calls, frees it, after which it can be set
 * up again.
 */
#include "RVDTexturedRectangle.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/gl/RVDGLTextureInfo.h"
#include "platform/frameworks/rvreading/gl/RVDGLTextureLoader.h"

OB_REGISTERS(RVDTexturedRectangle);

Ref<RVDTexturedRectangle> RVDTexturedRectangle::makeWithImage(Ref<GFImage> image) {
    // A null image is refused here, so the other methods use _image without checking it.
    return image ? adopt(new RVDTexturedRectangle(std::move(image))) : nullptr;
}

RVDTexturedRectangle::RVDTexturedRectangle(Ref<GFImage> image) : _image(std::move(image)) {
    // Set in the body because size() reads _image, which must be initialised first.
    _frame = GFRect{{0, 0}, size()};
    _frameOnCanvas = _frame;
}

RVDTexturedRectangle::~RVDTexturedRectangle() { releaseSingleTexture(); }

GFSize RVDTexturedRectangle::size() const noexcept {
    return GFSizeMake(GFFloat(_image->width()), GFFloat(_image->height()));
}

bool RVDTexturedRectangle::setupSingleTexture(Ref<OBError>* error) {
    if (_texture) return true;
    // A failure leaves _texture null, so a later call tries again.
    _texture = RVDGLTextureLoader::textureWithImage(*_image, error);
    return bool(_texture);
}

void RVDTexturedRectangle::releaseSingleTexture() {
    // Others may hold the info through textureInfo(), so dropping our reference might not free the
    // texture. They are left with an info whose name is 0.
    if (_texture) _texture->releaseTexture();
    _texture = nullptr;
}

GLuint RVDTexturedRectangle::singleTextureName() const noexcept { return _texture ? _texture->name() : 0; }

void RVDTexturedRectangle::obRegister(OBRegistry& r) {
    r.def<RVDTexturedRectangle, OBObject>("RVDTexturedRectangle")
        .exposed("setupSingleTexture", &RVDTexturedRectangle::setupSingleTextureExposed)
        .exposed("releaseSingleTexture", &RVDTexturedRectangle::releaseSingleTexture)
        .exposed("singleTextureName", &RVDTexturedRectangle::singleTextureName)
        .exposed("singleTextureTarget", &RVDTexturedRectangle::singleTextureTarget)
        .property("singleTextureOpacity", &RVDTexturedRectangle::singleTextureOpacity,
                  &RVDTexturedRectangle::setSingleTextureOpacity)
        .property("frame", &RVDTexturedRectangle::frame, &RVDTexturedRectangle::setFrame)
        .property("frameOnCanvas", &RVDTexturedRectangle::frameOnCanvas, &RVDTexturedRectangle::setFrameOnCanvas);
}
