/*
 * Creates, edits and measures bitmaps whose rows are spaced as cairo wants them, so that a surface
 * can use the pixels in place. Raw pixels enter through makeWithPixels and makeWithPixelBuffer,
 * which check sides, spacing and scale before an image takes them. Edits build a new image and
 * leave this one unchanged, either by moving pixels directly or by drawing into a bitmap context.
 * They work on pixels as stored; scale and orientation are tags beside them, which the drawing
 * edits put back with copyWithScale at the end.
 */
#include "GFImage.h"

#include "GFContext.h"
#include "GFPixelBuffers.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"

#include "GFCairo.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

OB_REGISTERS(GFImage);

namespace {

// RGB takes four bytes as well, with the top byte of each word unused.
size_t bytesPerPixel(GFBitmapFormat format) { return format == GFBitmapFormat::A8 ? 1 : 4; }

// Relies on the enum's numbering: the orientations that exchange x and y in storedPixelFor must be
// the ones from 5 up.
bool swapsSides(GFImageOrientation o) { return uint32_t(o) >= 5; }

// Where the pixel shown at (x, y) of the upright picture is stored.
void storedPixelFor(GFImageOrientation o, size_t x, size_t y, size_t storedWidth, size_t storedHeight, size_t& sx,
                    size_t& sy) {
    // For a stored picture 4 wide and 3 high marked Right, the upright one is 3 wide and 4 high,
    // and its corner (0, 0) comes from stored (0, 2). x and y must lie within the upright size, or
    // the subtractions wrap.
    switch (o) {
        case GFImageOrientation::Up: sx = x, sy = y; break;
        case GFImageOrientation::UpMirrored: sx = storedWidth - 1 - x, sy = y; break;
        case GFImageOrientation::Down: sx = storedWidth - 1 - x, sy = storedHeight - 1 - y; break;
        case GFImageOrientation::DownMirrored: sx = x, sy = storedHeight - 1 - y; break;
        case GFImageOrientation::LeftMirrored: sx = y, sy = x; break;
        case GFImageOrientation::Right: sx = y, sy = storedHeight - 1 - x; break;
        case GFImageOrientation::RightMirrored: sx = storedWidth - 1 - y, sy = storedHeight - 1 - x; break;
        case GFImageOrientation::Left: sx = storedWidth - 1 - y, sy = x; break;
    }
}

// Cairo tells user data apart by the key's address, so its content does not matter.
const cairo_user_data_key_t kImageKey{};

}  // namespace

bool GFPixel::isNear(const GFPixel& other, int tolerance) const noexcept {
    return std::abs(red - other.red) <= tolerance && std::abs(green - other.green) <= tolerance &&
           std::abs(blue - other.blue) <= tolerance && std::abs(alpha - other.alpha) <= tolerance;
}

// The buffer goes back to GFPixelBuffers, where makeWithPixels takes its buffers from.
GFImage::~GFImage() { GFPixelBuffers::give(std::move(_bytes)); }

GFPixelBytes GFImage::pixelBuffer(size_t bytes) { return GFPixelBuffers::take(bytes); }

Ref<GFImage> GFImage::makeWithPixelBuffer(size_t width, size_t height, GFBitmapFormat format,
                                          const std::vector<uint8_t>& bytes, size_t bytesPerRow, GFFloat scale) {
    size_t rowBytes = width * bytesPerPixel(format);
    // The last row need not be padded: three RGBA rows of 10 pixels spaced 48 bytes apart need 48
    // * 2 + 40 = 136 bytes. Height is tested first because height - 1 would wrap at zero.
    if (height == 0 || bytesPerRow < rowBytes || bytes.size() < bytesPerRow * (height - 1) + rowBytes) return nullptr;
    return makeWithPixels(width, height, format, bytes.data(), bytesPerRow, scale);
}

Ref<GFImage> GFImage::makeWithPixelBuffer(size_t width, size_t height, GFBitmapFormat format, GFPixelBytes bytes,
                                          size_t bytesPerRow, GFFloat scale) {
    // Written as a negated comparison so that a NaN scale is refused too; 32767 is the longest
    // side cairo takes.
    if (width == 0 || height == 0 || width > 32767 || height > 32767 || !(scale > 0)) return nullptr;
    size_t stride = size_t(cairo_format_stride_for_width(gfCairoFormat(format), int(width)));
    size_t rowBytes = width * bytesPerPixel(format);
    if (bytesPerRow < rowBytes || bytes.size() < bytesPerRow * (height - 1) + rowBytes) return nullptr;
    // The buffer can be kept only if its spacing is cairo's and its last row is padded out;
    // otherwise the rows are copied into a new one.
    if (bytesPerRow != stride || bytes.size() < stride * height)
        return makeWithPixels(width, height, format, bytes.data(), bytesPerRow, scale);
    // Only ever shortens, dropping spare bytes after the last row.
    bytes.resize(stride * height);
    return adopt(new GFImage(width, height, format, stride, std::move(bytes), scale, GFImageOrientation::Up));
}

Ref<GFImage> GFImage::makeWithPixels(size_t width, size_t height, GFBitmapFormat format, const uint8_t* bytes,
                                     size_t bytesPerRow, GFFloat scale, GFImageOrientation orientation) {
    size_t rowBytes = width * bytesPerPixel(format);
    if (width == 0 || height == 0 || width > 32767 || height > 32767 || !bytes || bytesPerRow < rowBytes ||
        !(scale > 0))
        return nullptr;
    // Cairo pads rows to four bytes: an A8 image 5 pixels wide has a stride of 8, while the
    // four-byte formats need no padding.
    size_t stride = size_t(cairo_format_stride_for_width(gfCairoFormat(format), int(width)));
    // Rows laid out as the image keeps them are taken in one copy, without zero-filling first (a page's
    // backing store is megabytes).
    GFPixelBytes pixels = GFPixelBuffers::take(stride * height);
    if (rowBytes == stride && bytesPerRow == stride) {
        pixels.assign(bytes, bytes + stride * height);
        return adopt(new GFImage(width, height, format, stride, std::move(pixels), scale, orientation));
    }
    pixels.resize(stride * height);
    // Copies just the pixels of each row, so the source may be a crop inside wider rows and its
    // last row may end without padding.
    for (size_t y = 0; y < height; ++y) std::memcpy(pixels.data() + y * stride, bytes + y * bytesPerRow, rowBytes);
    return adopt(new GFImage(width, height, format, stride, std::move(pixels), scale, orientation));
}

Ref<GFImage> GFImage::makeWithData(const OBData& data, GFFloat scale, Ref<OBError>* error) {
    Ref<GFImage> image = decode(data, 0, error);
    // The decoded orientation is passed along, as copyWithScale sets both tags at once.
    if (image && scale != 1) image = image->copyWithScale(scale, image->orientation());
    return image;
}

Ref<GFImage> GFImage::makeWithContentsOfFile(const std::string& path, GFFloat scale, Ref<OBError>* error) {
    Ref<OBError> readError;
    std::optional<OBData> data = OBData::dataWithContentsOfRegularFile(path, maximumFileSize, &readError);
    if (!data) {
        // Reports the cause when there is one, rather than the error wrapped around it.
        obSetError(error, readError->underlyingError() ? readError->underlyingError() : readError);
        return nullptr;
    }
    return makeWithData(*data, scale, error);
}

Ref<GFImage> GFImage::makeThumbnail(const OBData& data, size_t maxPixelSize, bool applyOrientation,
                                    Ref<OBError>* error) {
    Ref<GFImage> image = decode(data, maxPixelSize, error);
    if (!image) return nullptr;
    if (applyOrientation) image = image->imageWithOrientationApplied();
    // The decoded image may still be over the bound, so its real size decides whether to scale.
    // Smaller images are returned as they are, never enlarged.
    size_t longer = std::max(image->width(), image->height());
    if (maxPixelSize == 0 || longer <= maxPixelSize) return image;
    GFFloat factor = GFFloat(maxPixelSize) / GFFloat(longer);
    // 4000 by 3000 held to 1000 gives 1000 by 750. The floor of 1 matters for thin images: 5000 by
    // 2 held to 100 would round its height to 0.
    size_t w = std::max<size_t>(1, size_t(std::lround(image->width() * factor)));
    size_t h = std::max<size_t>(1, size_t(std::lround(image->height() * factor)));
    return image->scaledToPixelSize(w, h, GFInterpolationQuality::Medium);
}

Ref<GFImage> GFImage::makeByDrawing(GFSize size, GFFloat scale, bool opaque,
                                    const std::function<void(GFContext&)>& draw) {
    Ref<GFContext> context =
        GFContext::makeBitmap(size, scale, opaque ? GFBitmapFormat::RGB : GFBitmapFormat::RGBA, true);
    if (!context) return nullptr;
    // Without a drawing function the result is the context's untouched bitmap.
    if (draw) draw(*context);
    return context->makeImage();
}

GFSize GFImage::size() const noexcept {
    // In points: 200 by 100 pixels at scale 2 is 100 by 50, or 50 by 100 when the orientation is a
    // quarter turn.
    GFSize s{GFFloat(_width) / _scale, GFFloat(_height) / _scale};
    return swapsSides(_orientation) ? GFSize{s.height, s.width} : s;
}

// Takes x and y on trust, so callers must keep them in range, as pixelAt does. Colours come back
// as stored, that is, premultiplied by alpha.
GFPixel GFPixel::read(const uint8_t* rows, size_t bytesPerRow, GFBitmapFormat format, size_t x, size_t y) noexcept {
    const uint8_t* row = rows + y * bytesPerRow;
    if (format == GFBitmapFormat::A8) return {0, 0, 0, row[x]};
    uint32_t word;
    // Copied out because the row pointer need not be aligned for a 32-bit read.
    std::memcpy(&word, row + 4 * x, 4);
    // The top byte of an RGB word has no defined value, so it is not read as alpha.
    uint8_t alpha = format == GFBitmapFormat::RGB ? 255 : uint8_t(word >> 24);
    return {uint8_t(word >> 16), uint8_t(word >> 8), uint8_t(word), alpha};
}

GFPixel GFImage::pixelAt(size_t x, size_t y) const noexcept {
    if (x >= _width || y >= _height) return {};
    return GFPixel::read(_bytes.data(), _bytesPerRow, _format, x, y);
}

bool GFImage::writeToFile(const std::string& path, GFImageFileType type, GFFloat quality, Ref<OBError>* error) const {
    // Encoding comes before the file is opened, so a failed encode leaves an existing file as it
    // was.
    OBData data = type == GFImageFileType::PNG ? pngData(error) : jpegData(quality, error);
    if (data.empty()) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // Flushed here so that a late write error is still seen. Streams need not set errno, hence the
    // fallback to EIO.
    if (!out || !out.write(reinterpret_cast<const char*>(data.bytes()), std::streamsize(data.size())) ||
        !out.flush())
        return obSetError(error, OBError::posix(errno ? errno : EIO, path));
    return true;
}

Ref<GFImage> GFImage::imageInRect(GFRect pixelRect) const {
    GFRect bounds = GFRectMake(0, 0, GFFloat(_width), GFFloat(_height));
    // Rounding to whole pixels comes before clipping, which keeps the offsets below whole and
    // inside the buffer. The rectangle is in stored pixels, not in points or upright coordinates.
    GFRect r = GFRectIntersection(GFRectIntegral(pixelRect), bounds);
    if (GFRectIsEmpty(r)) return nullptr;
    size_t x = size_t(r.origin.x), y = size_t(r.origin.y), w = size_t(r.size.width), h = size_t(r.size.height);
    // Starts at the crop's first pixel but steps by the whole image's row spacing.
    return makeWithPixels(w, h, _format, _bytes.data() + y * _bytesPerRow + x * bytesPerPixel(_format), _bytesPerRow,
                          _scale, _orientation);
}

Ref<GFImage> GFImage::scaledToPixelSize(size_t width, size_t height, GFInterpolationQuality quality) const {
    if (width == 0 || height == 0) return nullptr;
    Ref<GFContext> context = GFContext::makeBitmap(width, height, _format);
    if (!context) return nullptr;
    context->setInterpolationQuality(quality);
    // Copy replaces the destination, alpha included, instead of blending over it.
    context->setBlendMode(GFBlendMode::Copy);
    context->drawImage(GFRectMake(0, 0, GFFloat(width), GFFloat(height)), *this);
    Ref<GFImage> image = context->makeImage();
    // The scale is kept, so the size in points changes along with the pixels.
    return image ? image->copyWithScale(_scale, _orientation) : nullptr;
}

namespace {

// Pixel extents of the caps along one side: kept when they fit in both the
// image and the result, else shrunk in proportion.
struct CapSpan {
    size_t sourceStart, sourceEnd;  // cap lengths in the image
    GFFloat targetStart, targetEnd;  // cap lengths in the result
};

CapSpan capSpan(GFFloat start, GFFloat end, size_t sourceLength, GFFloat targetLength) {
    GFFloat s = std::max(GFFloat(0), start), e = std::max(GFFloat(0), end);
    // Caps of 30 and 30 on an image 40 long shrink by 40/60 to 20 and 20.
    if (s + e > GFFloat(sourceLength)) {
        GFFloat k = GFFloat(sourceLength) / (s + e);
        s *= k, e *= k;
    }
    CapSpan span{size_t(std::lround(s)), size_t(std::lround(e)), 0, 0};
    // Both caps can round up: 2.5 and 2.5 on a length of 5 become 3 and 3, and the end is cut to 2
    // so that they do not overlap.
    span.sourceEnd = std::min(span.sourceEnd, sourceLength - span.sourceStart);
    GFFloat ts = GFFloat(span.sourceStart), te = GFFloat(span.sourceEnd);
    // Source caps of 20 and 20 in a result 10 long are drawn 5 and 5 long, leaving no middle.
    if (ts + te > targetLength && ts + te > 0) {
        GFFloat k = targetLength / (ts + te);
        ts *= k, te *= k;
    }
    span.targetStart = ts, span.targetEnd = te;
    return span;
}

}  // namespace

Ref<GFImage> GFImage::stretchedToSize(GFSize size, GFEdgeInsets caps, GFImageResizingMode mode) const {
    Ref<GFContext> context = GFContext::makeBitmap(size, _scale, _format, true);
    if (!context) return nullptr;
    GFFloat W = GFFloat(context->width()), H = GFFloat(context->height());
    // Caps are given in points and converted to pixels here, like everything that follows.
    CapSpan xs = capSpan(caps.left * _scale, caps.right * _scale, _width, W);
    CapSpan ys = capSpan(caps.top * _scale, caps.bottom * _scale, _height, H);
    // Work in pixels with the origin at the top left; pieces are drawn turned
    // back upright since the space is flipped.
    context->scaleCTM(1 / _scale, 1 / _scale);
    // Four cut positions along each axis bound the nine pieces. capSpan keeps the two caps within
    // the length, so the positions never decrease and the unsigned differences below cannot wrap.
    const size_t sx[4] = {0, xs.sourceStart, _width - xs.sourceEnd, _width};
    const size_t sy[4] = {0, ys.sourceStart, _height - ys.sourceEnd, _height};
    const GFFloat tx[4] = {0, xs.targetStart, W - xs.targetEnd, W};
    const GFFloat ty[4] = {0, ys.targetStart, H - ys.targetEnd, H};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            Ref<GFImage> piece = imageInRect(GFRectMake(GFFloat(sx[col]), GFFloat(sy[row]), GFFloat(sx[col + 1] - sx[col]),
                                                        GFFloat(sy[row + 1] - sy[row])));
            GFRect target = GFRectMake(tx[col], ty[row], tx[col + 1] - tx[col], ty[row + 1] - ty[row]);
            // A missing cap or middle gives an empty crop, which imageInRect returns as null.
            if (!piece || GFRectIsEmpty(target)) continue;
            // The crop inherits this image's tags; they are cleared so that it draws pixel for
            // pixel and unturned, and they go back on the finished image.
            piece = piece->copyWithScale(1, GFImageOrientation::Up);
            bool isCap = (col != 1 && row != 1);
            context->saveGState();
            // Keeps the last tiles from spilling into the neighbouring pieces.
            context->clipToRect(target);
            // Flip about the target so that the piece comes out upright.
            context->translateCTM(0, 2 * target.origin.y + target.size.height);
            // Together with the shift this maps y to 2 * origin + height - y. For a target from 10
            // to 30, y 10 becomes 30 and 30 becomes 10, so the target covers the same area upside
            // down.
            context->scaleCTM(1, -1);
            bool tile = mode == GFImageResizingMode::Tile && !isCap;
            // Inside the flip the target's top edge has the highest y, so a tile one piece height
            // below it starts the pattern at the top left.
            if (tile)
                context->drawTiledImage(GFRectMake(target.origin.x, target.origin.y + target.size.height -
                                                                         GFFloat(piece->height()),
                                                   GFFloat(piece->width()), GFFloat(piece->height())),
                                        *piece);
            else
                context->drawImage(target, *piece);
            // Undoes the clip and the flip, which would otherwise add up from piece to piece.
            context->restoreGState();
        }
    Ref<GFImage> image = context->makeImage();
    return image ? image->copyWithScale(_scale, _orientation) : nullptr;
}

Ref<GFImage> GFImage::tintedWithColor(const GFColor& color) const {
    Ref<GFContext> context = GFContext::makeBitmap(_width, _height, GFBitmapFormat::RGBA);
    if (!context) return nullptr;
    GFRect all = GFRectMake(0, 0, GFFloat(_width), GFFloat(_height));
    context->setFillColor(&color);
    context->fillRect(all);
    // Cuts the flat colour down to the image's own shape by its alpha. This must come before the
    // multiply, while the fill still covers the whole bitmap.
    context->setBlendMode(GFBlendMode::DestinationIn);
    context->drawImage(all, *this);
    // Then shades the colour by the image: where it is opaque, white leaves the tint as it is,
    // black turns it black, and grey 128 brings a red of 255 to 128.
    context->setBlendMode(GFBlendMode::Multiply);
    context->drawImage(all, *this);
    Ref<GFImage> image = context->makeImage();
    return image ? image->copyWithScale(_scale, _orientation) : nullptr;
}

Ref<GFImage> GFImage::mirrored() const {
    GFPixelBytes pixels(_bytes.size());
    size_t bpp = bytesPerPixel(_format);
    for (size_t y = 0; y < _height; ++y) {
        const uint8_t* from = _bytes.data() + y * _bytesPerRow;
        uint8_t* to = pixels.data() + y * _bytesPerRow;
        // In a row of four, pixel 0 goes to place 3. Whole pixels are moved, so the bytes within
        // one keep their order.
        for (size_t x = 0; x < _width; ++x) std::memcpy(to + (_width - 1 - x) * bpp, from + x * bpp, bpp);
    }
    return adopt(new GFImage(_width, _height, _format, _bytesPerRow, std::move(pixels), _scale, _orientation));
}

Ref<GFImage> GFImage::imageWithOrientationApplied() const {
    // Nothing to turn, so the caller gets another reference to this same image.
    if (_orientation == GFImageOrientation::Up) return Ref<GFImage>(const_cast<GFImage*>(this));
    size_t w = swapsSides(_orientation) ? _height : _width, h = swapsSides(_orientation) ? _width : _height;
    size_t bpp = bytesPerPixel(_format);
    // Worked out anew for the upright width: an A8 image stored 6 wide and 3 high has a stride of
    // 8, but 4 once turned on its side.
    size_t stride = size_t(cairo_format_stride_for_width(gfCairoFormat(_format), int(w)));
    GFPixelBytes pixels(stride * h);
    for (size_t y = 0; y < h; ++y)
        for (size_t x = 0; x < w; ++x) {
            size_t fx = 0, fy = 0;
            storedPixelFor(_orientation, x, y, _width, _height, fx, fy);
            std::memcpy(pixels.data() + y * stride + x * bpp, _bytes.data() + fy * _bytesPerRow + fx * bpp, bpp);
        }
    return adopt(new GFImage(w, h, _format, stride, std::move(pixels), _scale, GFImageOrientation::Up));
}

Ref<GFImage> GFImage::copyWithScale(GFFloat scale, GFImageOrientation orientation) const {
    if (!(scale > 0)) return nullptr;
    return adopt(new GFImage(_width, _height, _format, _bytesPerRow, _bytes, scale, orientation));
}

Ref<GFImage> GFImage::imageMask() const {
    std::vector<uint8_t> coverage(_width * _height);
    for (size_t y = 0; y < _height; ++y)
        for (size_t x = 0; x < _width; ++x) {
            GFPixel p = pixelAt(x, y);
            // Turns brightness into inverse coverage: black gives 255, white 0 and pure red 255 -
            // 76 = 179. The weights add up to 1000, and the 500 rounds to nearest.
            coverage[y * _width + x] = uint8_t(255 - (p.red * 299 + p.green * 587 + p.blue * 114 + 500) / 1000);
        }
    Ref<GFImage> mask = makeWithPixels(_width, _height, GFBitmapFormat::A8, coverage.data(), _width);
    return mask ? mask->copyWithScale(_scale, _orientation) : nullptr;
}

Ref<GFImage> GFImage::imageMaskedWith(const GFImage& mask) const {
    // A mask of another size is scaled to this image's pixels first, so that the two can be read
    // at the same coordinates.
    Ref<GFImage> fitted = mask.width() == _width && mask.height() == _height
                              ? Ref<GFImage>(const_cast<GFImage*>(&mask))
                              : mask.scaledToPixelSize(_width, _height, GFInterpolationQuality::Medium);
    if (!fitted) return nullptr;
    std::vector<uint32_t> words(_width * _height);
    for (size_t y = 0; y < _height; ++y)
        for (size_t x = 0; x < _width; ++x) {
            GFPixel p = pixelAt(x, y);
            unsigned c = fitted->pixelAt(x, y).alpha;
            // Multiplies by coverage with rounding: 200 at coverage 128 becomes 100. Alpha and
            // colours are scaled alike, which keeps the result premultiplied.
            auto scaled = [c](uint8_t v) { return uint32_t((v * c + 127) / 255); };
            // Only the mask's alpha counts, so an RGB mask, read as 255 throughout, changes
            // nothing. An image without alpha starts from full opacity.
            words[y * _width + x] = (scaled(hasAlpha() ? p.alpha : 255) << 24) | (scaled(p.red) << 16) |
                                    (scaled(p.green) << 8) | scaled(p.blue);
        }
    Ref<GFImage> masked = makeWithPixels(_width, _height, GFBitmapFormat::RGBA,
                                         reinterpret_cast<const uint8_t*>(words.data()), _width * 4);
    return masked ? masked->copyWithScale(_scale, _orientation) : nullptr;
}

GFPixel GFImage::averagePixel() const noexcept {
    // 64 bits wide, since a large image's sum goes past 32 bits. Stored colours are premultiplied,
    // so clear pixels add no colour to the mean.
    uint64_t sum[4] = {0, 0, 0, 0};
    for (size_t y = 0; y < _height; ++y)
        for (size_t x = 0; x < _width; ++x) {
            GFPixel p = pixelAt(x, y);
            sum[0] += p.red, sum[1] += p.green, sum[2] += p.blue, sum[3] += p.alpha;
        }
    uint64_t n = uint64_t(_width) * _height;
    auto mean = [&](int i) { return uint8_t((sum[i] + n / 2) / n); };
    return {mean(0), mean(1), mean(2), mean(3)};
}

Ref<GFColor> GFImage::averageColor() const {
    GFPixel p = averagePixel();
    // A wholly clear mean has no colour to recover, and dividing by its alpha would be a division
    // by zero.
    if (p.alpha == 0) return GFColor::makeRGB(0, 0, 0, 0);
    GFFloat a = p.alpha / 255.0;
    // Divides the alpha back out: a mean of red 64 at alpha 128 gives a red of 0.5 at about half
    // opacity.
    return GFColor::makeRGB(p.red / 255.0 / a, p.green / 255.0 / a, p.blue / 255.0 / a, a);
}

std::string GFImage::description() const {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "<GFImage %p: %zu x %zu pixels, scale %g>", static_cast<const void*>(this),
                  _width, _height, _scale);
    return buffer;
}

_cairo_surface* GFImage::newCairoSurface() const {
    // The surface uses this image's pixels without a copy. The const is cast away only to fit
    // cairo's signature, so the surface must be read from and not drawn into.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        const_cast<uint8_t*>(_bytes.data()), gfCairoFormat(_format), int(_width), int(_height), int(_bytesPerRow));
    // The surface holds a reference to the image, released by the callback when cairo destroys it,
    // so the pixels outlive every use of the surface.
    obRetain();
    cairo_surface_set_user_data(surface, &kImageKey, const_cast<GFImage*>(this),
                                [](void* image) { static_cast<GFImage*>(image)->obRelease(); });
    return surface;
}

void GFImage::obRegister(OBRegistry& r) {
    r.def<GFImage, OBObject>("GFImage")
        .exposed("size", &GFImage::size)
        .exposed("scale", &GFImage::scale);
}
