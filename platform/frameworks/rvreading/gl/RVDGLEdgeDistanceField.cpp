/*
 * Turns an alpha mask into distances from the nearest edge, and a texture into a grey texture of
 * those distances. The texture path reads the pixels back through a temporary frame buffer, hands
 * their alpha to distancesForAlpha, and uploads the result as a new image. The distances are
 * worked out on the CPU as squares, first along columns and then along rows with the same one-line
 * transform; the root, scaling and cap come last. Only the texture path needs a current GL
 * context.
 */
#include "RVDGLEdgeDistanceField.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/gl/RVDGLFrameBuffer.h"
#include "platform/frameworks/rvreading/gl/RVDGLTextureLoader.h"
#include "platform/gl/GLReadback.h"

#include <algorithm>
#include <cmath>
#include <limits>

OB_REGISTERS(RVDGLEdgeDistanceField);

namespace {

// Marks a pixel with no edge found yet. It is finite on purpose: subtracting two infinities in the
// transform would give NaN, while two of these cancel to 0.
constexpr double kFar = 1e20;

// The squared distance transform of one line (the lower envelope of parabolas).
void transform(const std::vector<double>& f, std::vector<double>& d, std::vector<size_t>& v, std::vector<double>& z) {
    // v lists the positions of the parabolas in the envelope from left to right, and v[i] is the
    // lowest between z[i] and z[i + 1]. So z needs one element more than f, and f must not be
    // empty.
    size_t n = f.size(), k = 0;
    v[0] = 0;
    z[0] = -std::numeric_limits<double>::infinity();
    z[1] = std::numeric_limits<double>::infinity();
    auto meet = [&](size_t q, size_t p) {
        return ((f[q] + double(q * q)) - (f[p] + double(p * p))) / (2.0 * double(q) - 2.0 * double(p));
    };
    // For f = {0, kFar, 0}, the parabola at 1 first enters with a crossing near 5e19. The one at 2
    // crosses it far to the left, so 1 is dropped, and 2 meets 0 at (4 − 0) / 4 = 1. The result is
    // d = {0, 1, 0}.
    for (size_t q = 1; q < n; ++q) {
        double s = meet(q, v[k]);
        while (s <= z[k]) s = meet(q, v[--k]);  // z[0] is −∞, so this stops at k = 0
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = std::numeric_limits<double>::infinity();
    }
    // Positions only grow, so k moves forward through the envelope and never has to search back.
    k = 0;
    for (size_t q = 0; q < n; ++q) {
        while (z[k + 1] < double(q)) ++k;
        double diff = double(q) - double(v[k]);
        d[q] = diff * diff + f[v[k]];
    }
}

}  // namespace

std::vector<float> RVDGLEdgeDistanceField::distancesForAlpha(const std::vector<uint8_t>& alpha, size_t width,
                                                              size_t height, double maximumDistance) {
    if (width == 0 || height == 0 || alpha.size() < width * height) return {};
    // A frame of edge pixels around the image, so its border counts as an edge.
    size_t w = width + 2, h = height + 2;
    // Opaque pixels start far and edge pixels at 0. The zero frame gives each column an edge at
    // both ends, so no far value is left after the column pass.
    std::vector<double> grid(w * h, 0);
    for (size_t y = 0; y < height; ++y)
        for (size_t x = 0; x < width; ++x) grid[(y + 1) * w + x + 1] = alpha[y * width + x] >= 128 ? kFar : 0;
    size_t longest = std::max(w, h);
    std::vector<double> f(longest), d(longest), z(longest + 1);
    std::vector<size_t> v(longest);
    for (size_t x = 0; x < w; ++x) {
        // The transform takes its length from f, so f and d are resized for each pass, while v and
        // z stay at the longer side.
        f.resize(h), d.resize(h);
        for (size_t y = 0; y < h; ++y) f[y] = grid[y * w + x];
        transform(f, d, v, z);
        for (size_t y = 0; y < h; ++y) grid[y * w + x] = d[y];
    }
    // The row pass adds horizontal squares to the vertical ones already in the grid, which gives
    // true squared distances; taking roots between the passes would break this.
    for (size_t y = 0; y < h; ++y) {
        f.assign(grid.begin() + std::ptrdiff_t(y * w), grid.begin() + std::ptrdiff_t((y + 1) * w));
        d.resize(w);
        transform(f, d, v, z);
        std::copy(d.begin(), d.end(), grid.begin() + std::ptrdiff_t(y * w));
    }
    std::vector<float> field(width * height);
    // A maximum of zero or less counts as 1, which avoids dividing by zero. With a maximum of 4, a
    // distance of 3 gives 0.75 and one of 5 is held at 1.
    double scale = maximumDistance > 0 ? maximumDistance : 1;
    for (size_t y = 0; y < height; ++y)
        for (size_t x = 0; x < width; ++x)
            field[y * width + x] = float(std::min(std::sqrt(grid[(y + 1) * w + x + 1]) / scale, 1.0));
    return field;
}

Ref<RVDGLEdgeDistanceField> RVDGLEdgeDistanceField::makeWithTextureName(GLuint texture, int64_t width, int64_t height,
                                                                       double maximumDistance, Ref<OBError>* error) {
    GLContext* context = RVDGLObject::requireCurrentContext("An edge distance field", error);
    if (!context || !context->checkSize(width, height, error)) return nullptr;
    GLFunctions& gl = context->gl();
    // Read the texture through a frame buffer of its own.
    GLuint previous = RVDGLFrameBuffer::currentGLFramebuffer(), framebuffer = 0;
    gl.glGenFramebuffers(1, &framebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    Ref<GFImage> pixels = gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE
                              ? GLReadback::image(*context, 0, 0, width, height, error)
                              : nullptr;
    // The previous frame buffer is bound again before the temporary one is deleted, and this
    // happens before the check for pixels, so a failed read also leaves the binding as it was.
    gl.glBindFramebuffer(GL_FRAMEBUFFER, previous);
    gl.glDeleteFramebuffers(1, &framebuffer);
    // An error already set by the readback is kept; the general one fills in when there is none,
    // as for an incomplete frame buffer.
    if (!pixels) {
        if (error && !*error)
            *error = OBError::make(std::string(GLContextErrorDomain), GLContextErrorIncomplete,
                                   "The texture cannot be read.");
        return nullptr;
    }
    size_t w = pixels->width(), h = pixels->height();
    std::vector<uint8_t> alpha(w * h);
    for (size_t y = 0; y < h; ++y)
        for (size_t x = 0; x < w; ++x)
            alpha[y * w + x] = GFPixel::read(pixels->bytes(), pixels->bytesPerRow(), pixels->format(), x, y).alpha;
    std::vector<float> field = distancesForAlpha(alpha, w, h, maximumDistance);
    GFPixelBytes words(w * h * 4);
    auto* out = reinterpret_cast<uint32_t*>(words.data());
    for (size_t i = 0; i < w * h; ++i) {
        // A field value of 0.5 rounds to 128 and becomes the opaque grey 0xFF808080. With equal
        // colour bytes, the order of red and blue does not matter.
        auto level = uint32_t(std::lround(field[i] * 255));
        out[i] = 0xFF000000u | (level << 16) | (level << 8) | level;
    }
    Ref<GFImage> image = GFImage::makeWithPixelBuffer(w, h, GFBitmapFormat::RGBA, std::move(words), w * 4);
    Ref<RVDGLTextureInfo> made = image ? RVDGLTextureLoader::textureWithImage(*image, error) : nullptr;
    return made ? adopt(new RVDGLEdgeDistanceField(made)) : nullptr;
}

void RVDGLEdgeDistanceField::obRegister(OBRegistry& r) {
    r.def<RVDGLEdgeDistanceField, OBObject>("RVDGLEdgeDistanceField")
        .exposed("textureName", &RVDGLEdgeDistanceField::textureName);
}
