/*
 * Cuts a requested rectangle out of a filter output and either returns it as an RGBA image or
 * draws it as a textured quad into the bound frame buffer. Drawing uses the same cut as the image
 * path, so both treat empty, oversized and partly covered rectangles alike. The cut is then
 * uploaded, projected by the current viewport and blended. The shader is made at the first draw
 * and kept, while the texture and quad are made for each draw.
 */
#include "platform/frameworks/rvreading/gl/RVDGLFilterContext.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRegistry.h"
#include "platform/draw/GFImage.h"
#include "platform/draw/GFImageLimits.h"
#include "platform/frameworks/rvreading/gl/RVDGLDataBuffer.h"
#include "platform/frameworks/rvreading/gl/RVDGLGeometry.h"
#include "platform/frameworks/rvreading/gl/RVDGLShader.h"
#include "platform/frameworks/rvreading/gl/RVDGLTextureInfo.h"
#include "platform/frameworks/rvreading/gl/RVDGLTextureLoader.h"
#include "platform/gl/GLContext.h"
#include "platform/gl/GLFunctions.h"

#include <algorithm>
#include <cmath>
#include <cstring>

OB_REGISTERS(RVDGLFilterContext);

GLContext* RVDGLGetCurrentContext() { return GLContext::current(); }

namespace {

// Infinity passes a test for being above zero, so finiteness is checked separately; zero and
// negative sizes fail the comparisons.
bool finiteRect(GFRect r) {
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
           std::isfinite(r.size.height) && r.size.width > 0 && r.size.height > 0;
}

void setError(Ref<OBError>* error, int64_t code, std::string_view description) {
    if (error) *error = OBError::make(std::string(GFImageErrorDomain), code, description);
}

}  // namespace

Ref<RVDGLFilterContext> RVDGLFilterContext::makeWithGLContext(GLContext* context, bool colorManaged) {
    if (!context) return nullptr;
    return adopt(new RVDGLFilterContext(context, colorManaged));
}

// The context is held as a plain pointer without a reference, so it has to outlive this object.
RVDGLFilterContext::RVDGLFilterContext(GLContext* context, bool colorManaged)
    : _context(context), _colorManaged(colorManaged) {}

RVDGLFilterContext::~RVDGLFilterContext() = default;

Ref<GFImage> RVDGLFilterContext::createImage_fromRect(const GFImage& image, GFRect extent, GFRect fromRect,
                                                      Ref<OBError>* error) {
    if (!finiteRect(fromRect)) {
        setError(error, 2, "An empty rectangle has no image.");
        return nullptr;
    }
    const GFRect r = GFRectIntegral(fromRect);
    // The limits are compared as doubles, before the conversion to size_t, which is undefined for
    // values out of its range.
    if (r.size.width > double(GFImageMaximumPixelSide) || r.size.height > double(GFImageMaximumPixelSide) ||
        r.size.width * r.size.height > double(GFImageMaximumPixelCount)) {
        setError(error, 3, "The rectangle is past the image limits.");
        return nullptr;
    }
    const size_t w = size_t(r.size.width), h = size_t(r.size.height);
    GFPixelBytes bytes(w * h * 4, 0);
    // The output's pixel (0, 0) lies at the extent's origin; whole-pixel offsets, as extents are.
    const int64_t dx = int64_t(std::llround(r.origin.x - extent.origin.x));
    // dx and dy name the image pixel that lands on output pixel (0, 0). With an extent starting at
    // −3, a rectangle from 0 gives dx = 3, and one from −5 gives dx = −2, leaving two transparent
    // columns on the left.
    const int64_t dy = int64_t(std::llround(r.origin.y - extent.origin.y));
    const int64_t iw = int64_t(image.width()), ih = int64_t(image.height());
    // Output columns x0 up to but not including x1 have image pixels under them. For dx = −2, a
    // width of 10 and an image 6 wide, columns 2 to 7 take image columns 0 to 5.
    const int64_t x0 = std::max<int64_t>(0, -dx), x1 = std::min<int64_t>(int64_t(w), iw - dx);
    for (int64_t y = std::max<int64_t>(0, -dy); y < std::min<int64_t>(int64_t(h), ih - dy); ++y) {
        // With no column in common the output stays transparent. Stopping here also keeps a
        // negative x1 − x0 from turning into a huge copy length.
        if (x1 <= x0) break;
        uint8_t* to = bytes.data() + (size_t(y) * w + size_t(x0)) * 4;
        if (image.format() == GFBitmapFormat::RGBA) {
            std::memcpy(to, image.bytes() + size_t(y + dy) * image.bytesPerRow() + size_t(x0 + dx) * 4, size_t(x1 - x0) * 4);
            continue;
        }
        for (int64_t x = x0; x < x1; ++x, to += 4) {
            const GFPixel p = GFPixel::read(image.bytes(), image.bytesPerRow(), image.format(), size_t(x + dx), size_t(y + dy));
            const uint32_t word = uint32_t(p.argb());
            std::memcpy(to, &word, 4);
        }
    }
    return GFImage::makeWithPixelBuffer(w, h, GFBitmapFormat::RGBA, std::move(bytes), w * 4);
}

bool RVDGLFilterContext::drawImage_inRect_fromRect(const GFImage& image, GFRect extent, GFRect inRect, GFRect fromRect,
                                                   Ref<OBError>* error) {
    // Checked before anything else because the GL calls below act on whichever context is current.
    if (GLContext::current() != _context) {
        setError(error, 4, "The filter context's GL context is not current.");
        return false;
    }
    if (!finiteRect(inRect)) {
        setError(error, 2, "An empty rectangle draws nothing.");
        return false;
    }
    Ref<GFImage> part = createImage_fromRect(image, extent, fromRect, error);
    if (!part) return false;
    Ref<RVDGLTextureInfo> texture = RVDGLTextureLoader::textureWithImage(*part, error);
    if (!texture) return false;
    // Made here rather than in the constructor, since this is where the context is known to be
    // current. The sampler is set to texture unit 0, the unit the image is bound to below.
    if (!_shader) {
        _shader = RVDGLShader::makeDefaultTextureShader();
        _shader->setGLint_forUniform(0, kRVDGLShaderUniformTexture);
    }
    GLFunctions& gl = _context->gl();
    GLint viewport[4] = {0, 0, 0, 0};
    gl.glGetIntegerv(GL_VIEWPORT, viewport);
    // An empty viewport would make the projection divide by zero.
    if (viewport[2] <= 0 || viewport[3] <= 0) return false;
    // Maps viewport pixels from the lower left corner to clip space: in a viewport 200 wide, x =
    // 50 becomes −0.5. It is set at each draw because the viewport may have changed.
    _shader->setMat4WithTransform3D_forUniform(RVDTransform3DMakeOrtho(0, viewport[2], 0, viewport[3], -1, 1),
                                               kRVDGLShaderUniformMVPMatrix);
    // The unit texture rectangle shows the whole cut, so it is stretched when inRect has another
    // size.
    Ref<RVDGLDataBuffer> quad = RVDGLDataBuffer::makeWithVertexRect(inRect, RVDRectUnit());
    if (!quad) return false;

    // The caller's blending and texture binding are put back as they were.
    GLint blendSource = GL_ONE, blendDestination = GL_ZERO, boundTexture = 0, activeTexture = GL_TEXTURE0;
    gl.glGetIntegerv(GL_BLEND_SRC_RGB, &blendSource);
    gl.glGetIntegerv(GL_BLEND_DST_RGB, &blendDestination);
    gl.glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
    GLint blending = 0;
    gl.glGetIntegerv(GL_BLEND, &blending);
    // The binding query answers for the active unit, so unit 0 is selected first, after the
    // caller's active unit has been read.
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
    gl.glEnable(GL_BLEND);
    // The source factor is one because the colours already carry their alpha: half-opaque white
    // (0.5) over 0.2 gives 0.5 + 0.2 × 0.5 = 0.6.
    gl.glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl.glBindTexture(GL_TEXTURE_2D, texture->name());
    quad->drawWithShader(_shader.get());
    // Unit 0 is still active here, so its old texture must be bound again before switching back to
    // the caller's unit.
    gl.glBindTexture(GL_TEXTURE_2D, GLuint(boundTexture));
    gl.glActiveTexture(GLenum(activeTexture));
    gl.glBlendFunc(GLenum(blendSource), GLenum(blendDestination));
    if (!blending) gl.glDisable(GL_BLEND);
    // The quad fits this one inRect, so unlike the shader it is not kept for the next draw.
    quad->teardown();
    return true;
}

void RVDGLFilterContext::obRegister(OBRegistry& r) {
    r.def<RVDGLFilterContext, OBObject>("RVDGLFilterContext");
}
