// PNG (libpng) and JPEG (libjpeg-turbo) reading and writing for GFImage; GIF reading.
#include "GFImage.h"
#include "GFImageLimits.h"
#include "platform/draw/GFGIFDecoder.h"

#include "platform/core/OBError.h"

#include <png.h>
// libjpeg's header needs size_t and FILE first.
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

constexpr size_t kMaxSide = GFImageMaximumPixelSide;
constexpr uint64_t kMaxPixels = GFImageMaximumPixelCount;

Ref<GFImage> fail(Ref<OBError>* error, int64_t code, const std::string& message) {
    obSetError(error, OBError::make(std::string(GFImageErrorDomain), code, message));
    return nullptr;
}

bool isPNG(const OBData& data) {
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return data.size() >= 8 && std::memcmp(data.bytes(), signature, 8) == 0;
}

bool isJPEG(const OBData& data) {
    return data.size() >= 3 && data.bytes()[0] == 0xFF && data.bytes()[1] == 0xD8 && data.bytes()[2] == 0xFF;
}

bool fitsBitmap(size_t width, size_t height) {
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide && uint64_t(width) * height <= kMaxPixels;
}

uint32_t packPremultiplied(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    auto pre = [a](uint8_t c) { return uint32_t((c * a + 127) / 255); };
    return (uint32_t(a) << 24) | (pre(r) << 16) | (pre(g) << 8) | pre(b);
}

// Straight colour from a stored pixel, for encoders.
void straightRGBA(const GFPixel& p, uint8_t out[4]) {
    auto straight = [&](uint8_t c) { return p.alpha ? uint8_t(std::min(255, (c * 255 + p.alpha / 2) / p.alpha)) : uint8_t(0); };
    out[0] = straight(p.red), out[1] = straight(p.green), out[2] = straight(p.blue), out[3] = p.alpha;
}

// A stored row as the encoder's straight RGB (three bytes a pixel) or RGBA (four). Opaque pixels, nearly all of a
// page or a screen, are copied: dividing by an alpha of 255 gives the colour back.
void straightRow(const uint8_t* row, size_t width, GFBitmapFormat format, uint8_t* out) {
    if (format == GFBitmapFormat::A8) {
        for (size_t x = 0; x < width; ++x, out += 4) out[0] = out[1] = out[2] = 0, out[3] = row[x];
        return;
    }
    const bool opaque = format == GFBitmapFormat::RGB;
    for (size_t x = 0; x < width; ++x) {
        uint32_t word;
        std::memcpy(&word, row + 4 * x, 4);
        const uint8_t alpha = opaque ? 255 : uint8_t(word >> 24);
        if (alpha == 255) {
            out[0] = uint8_t(word >> 16), out[1] = uint8_t(word >> 8), out[2] = uint8_t(word);
        } else {
            uint8_t rgba[4];
            straightRGBA({uint8_t(word >> 16), uint8_t(word >> 8), uint8_t(word), alpha}, rgba);
            std::memcpy(out, rgba, 3);
        }
        if (opaque) out += 3;
        else out[3] = alpha, out += 4;
    }
}

// PNG.

Ref<GFImage> decodePNG(const OBData& data, Ref<OBError>* error) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data.bytes(), data.size()))
        return fail(error, GFImageErrorCorruptData, std::string("The PNG data could not be read: ") + png.message);
    bool alpha = png.format & PNG_FORMAT_FLAG_ALPHA;
    if (!fitsBitmap(png.width, png.height)) {
        png_image_free(&png);
        return fail(error, GFImageErrorTooLarge, "The PNG image is too large.");
    }
    png.format = PNG_FORMAT_RGBA;
    GFPixelBytes pixels(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr))
        return fail(error, GFImageErrorCorruptData, std::string("The PNG data could not be decoded: ") + png.message);
    // Straight RGBA into the layer's premultiplied words in place: one buffer of the image's size, not three.
    for (size_t i = 0; i < pixels.size(); i += 4) {
        uint32_t word = packPremultiplied(pixels[i], pixels[i + 1], pixels[i + 2], alpha ? pixels[i + 3] : 255);
        std::memcpy(&pixels[i], &word, 4);
    }
    return GFImage::makeWithPixelBuffer(png.width, png.height, alpha ? GFBitmapFormat::RGBA : GFBitmapFormat::RGB,
                                        std::move(pixels), size_t(png.width) * 4);
}

// A PNG read row by row into a smaller image, each output pixel the mean of the premultiplied pixels it
// covers: what a thumbnail costs is its own size and one row, not the whole image. Everything a longjmp
// may leave behind lives here.
struct PNGReduction {
    png_structp png = nullptr;
    png_infop info = nullptr;
    const OBData* data = nullptr;
    size_t at = 0;
    std::vector<uint8_t> row;
    std::vector<uint32_t> column;  // the output column of each input column
    std::vector<uint64_t> sums;    // four a pixel of the output row being gathered
    std::vector<uint32_t> perColumn;
    GFPixelBytes out;
    ~PNGReduction() { png_destroy_read_struct(&png, &info, nullptr); }
};

void pngFailed(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void pngWarning(png_structp, png_const_charp) {}

void pngReadMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* r = static_cast<PNGReduction*>(png_get_io_ptr(png));
    if (length > r->data->size() - r->at) png_error(png, "truncated");
    std::memcpy(out, r->data->bytes() + r->at, length);
    r->at += length;
}

// The gathered sums of `rows` input rows as output row y.
void flushReducedRow(PNGReduction& r, size_t width, size_t y, uint32_t rows) {
    for (size_t x = 0; x < width; ++x) {
        uint64_t n = uint64_t(r.perColumn[x]) * rows;
        uint64_t* s = &r.sums[4 * x];
        uint32_t word = n ? (uint32_t(s[3] / n) << 24) | (uint32_t(s[0] / n) << 16) | (uint32_t(s[1] / n) << 8) |
                                uint32_t(s[2] / n)
                          : 0;
        std::memcpy(&r.out[(y * width + x) * 4], &word, 4);
        s[0] = s[1] = s[2] = s[3] = 0;
    }
}

// Null when the data is not a plain (non-interlaced) PNG within the image limits, or is damaged: the
// whole-image path then decides.
Ref<GFImage> decodePNGReduced(const OBData& data, size_t maxPixelSize) {
    auto r = std::make_unique<PNGReduction>();
    r->data = &data;
    r->at = 8;
    r->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFailed, pngWarning);
    if (!r->png || !(r->info = png_create_info_struct(r->png))) return nullptr;
    if (setjmp(png_jmpbuf(r->png))) return nullptr;
    png_set_read_fn(r->png, r.get(), pngReadMemory);
    png_set_sig_bytes(r->png, 8);
    png_read_info(r->png, r->info);
    size_t w = png_get_image_width(r->png, r->info), h = png_get_image_height(r->png, r->info);
    int colour = png_get_color_type(r->png, r->info);
    bool alpha = (colour & PNG_COLOR_MASK_ALPHA) || png_get_valid(r->png, r->info, PNG_INFO_tRNS);
    if (!fitsBitmap(w, h) || png_get_interlace_type(r->png, r->info) != PNG_INTERLACE_NONE) return nullptr;
    png_set_expand(r->png);
    png_set_strip_16(r->png);
    png_set_gray_to_rgb(r->png);
    png_set_add_alpha(r->png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(r->png, r->info);
    if (png_get_rowbytes(r->png, r->info) != w * 4) return nullptr;
    double factor = double(maxPixelSize) / double(std::max(w, h));
    size_t W = std::max<size_t>(1, size_t(std::lround(double(w) * factor)));
    size_t H = std::max<size_t>(1, size_t(std::lround(double(h) * factor)));
    r->row.resize(w * 4);
    r->column.resize(w);
    r->sums.assign(W * 4, 0);
    r->perColumn.assign(W, 0);
    r->out.resize(W * H * 4);
    for (size_t x = 0; x < w; ++x) ++r->perColumn[r->column[x] = uint32_t(uint64_t(x) * W / w)];
    size_t outY = 0;
    uint32_t rows = 0;
    for (size_t y = 0; y < h; ++y) {
        png_read_row(r->png, r->row.data(), nullptr);
        size_t target = size_t(uint64_t(y) * H / h);
        if (target != outY) {
            flushReducedRow(*r, W, outY, rows);
            outY = target, rows = 0;
        }
        ++rows;
        for (size_t x = 0; x < w; ++x) {
            const uint8_t* p = &r->row[4 * x];
            uint32_t a = alpha ? p[3] : 255;
            uint64_t* s = &r->sums[4 * r->column[x]];
            s[0] += (p[0] * a + 127) / 255, s[1] += (p[1] * a + 127) / 255, s[2] += (p[2] * a + 127) / 255, s[3] += a;
        }
    }
    flushReducedRow(*r, W, outY, rows);
    return GFImage::makeWithPixelBuffer(W, H, alpha ? GFBitmapFormat::RGBA : GFBitmapFormat::RGB, std::move(r->out), W * 4);
}

// JPEG.

struct JPEGErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void jpegFailed(j_common_ptr info) {
    auto* errors = reinterpret_cast<JPEGErrors*>(info->err);
    info->err->format_message(info, errors->message);
    std::longjmp(errors->jump, 1);
}

void jpegWarning(j_common_ptr, int) {}

// The orientation an Exif block records, Up when none.
GFImageOrientation exifOrientation(const jpeg_saved_marker_ptr markers) {
    for (jpeg_saved_marker_ptr m = markers; m; m = m->next) {
        if (m->marker != JPEG_APP0 + 1 || m->data_length < 14 || std::memcmp(m->data, "Exif\0\0", 6) != 0) continue;
        const uint8_t* tiff = m->data + 6;
        size_t length = m->data_length - 6;
        bool little = tiff[0] == 'I' && tiff[1] == 'I';
        if (!little && !(tiff[0] == 'M' && tiff[1] == 'M')) continue;
        auto u16 = [&](size_t at) -> uint32_t {
            return little ? uint32_t(tiff[at] | tiff[at + 1] << 8) : uint32_t(tiff[at] << 8 | tiff[at + 1]);
        };
        auto u32 = [&](size_t at) -> uint32_t {
            return little ? (u16(at) | u16(at + 2) << 16) : (u16(at) << 16 | u16(at + 2));
        };
        size_t ifd = u32(4);
        if (ifd + 2 > length) continue;
        size_t count = u16(ifd);
        for (size_t i = 0; i < count && ifd + 2 + 12 * (i + 1) <= length; ++i) {
            size_t entry = ifd + 2 + 12 * i;
            if (u16(entry) != 0x0112 || u16(entry + 2) != 3) continue;
            uint32_t value = u16(entry + 8);
            if (value >= 1 && value <= 8) return GFImageOrientation(value);
        }
    }
    return GFImageOrientation::Up;
}

// Everything a longjmp may leave behind lives here, not in the jumping frame.
struct JPEGDecoding {
    jpeg_decompress_struct info;
    JPEGErrors errors;
    std::vector<uint8_t> row;
    std::vector<uint32_t> words;
    bool created = false;
    ~JPEGDecoding() {
        if (created) jpeg_destroy_decompress(&info);
    }
};

bool startJPEG(JPEGDecoding& d, const OBData& data) {
    d.info.err = jpeg_std_error(&d.errors.manager);
    d.errors.manager.error_exit = jpegFailed;
    d.errors.manager.emit_message = jpegWarning;
    jpeg_create_decompress(&d.info);
    d.created = true;
    jpeg_mem_src(&d.info, data.bytes(), static_cast<unsigned long>(data.size()));
    jpeg_save_markers(&d.info, JPEG_APP0 + 1, 0xFFFF);
    return jpeg_read_header(&d.info, TRUE) == JPEG_HEADER_OK;
}

// The largest reduction of the decoder that still leaves the longer side at least maxPixelSize.
unsigned reductionFor(const jpeg_decompress_struct& info, size_t maxPixelSize) {
    if (maxPixelSize == 0) return 1;
    size_t longer = std::max(info.image_width, info.image_height);
    unsigned denominator = 1;
    while (denominator < 8 && (longer + 2 * denominator - 1) / (2 * denominator) >= maxPixelSize) denominator *= 2;
    return denominator;
}

Ref<GFImage> decodeJPEG(const OBData& data, size_t maxPixelSize, Ref<OBError>* error) {
    auto d = std::make_unique<JPEGDecoding>();
    if (setjmp(d->errors.jump))
        return fail(error, GFImageErrorCorruptData, std::string("The JPEG data could not be decoded: ") + d->errors.message);
    if (!startJPEG(*d, data)) return fail(error, GFImageErrorCorruptData, "The JPEG data has no image.");
    if (!fitsBitmap(d->info.image_width, d->info.image_height))
        return fail(error, GFImageErrorTooLarge, "The JPEG image is too large.");
    GFImageOrientation orientation = exifOrientation(d->info.marker_list);
    bool cmyk = d->info.jpeg_color_space == JCS_CMYK || d->info.jpeg_color_space == JCS_YCCK;
    bool inverted = d->info.saw_Adobe_marker;
    d->info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    d->info.scale_num = 1;
    d->info.scale_denom = reductionFor(d->info, maxPixelSize);
    jpeg_start_decompress(&d->info);
    size_t width = d->info.output_width, height = d->info.output_height;
    int components = d->info.output_components;
    d->row.resize(width * size_t(components));
    d->words.resize(width * height);
    while (d->info.output_scanline < d->info.output_height) {
        size_t y = d->info.output_scanline;
        JSAMPROW rows[1] = {d->row.data()};
        jpeg_read_scanlines(&d->info, rows, 1);
        for (size_t x = 0; x < width; ++x) {
            const uint8_t* p = &d->row[x * size_t(components)];
            uint8_t r, g, b;
            if (cmyk) {
                // Adobe's files store the inks inverted.
                unsigned c = inverted ? p[0] : 255 - p[0], m = inverted ? p[1] : 255 - p[1];
                unsigned yy = inverted ? p[2] : 255 - p[2], k = inverted ? p[3] : 255 - p[3];
                r = uint8_t(c * k / 255), g = uint8_t(m * k / 255), b = uint8_t(yy * k / 255);
            } else {
                r = p[0], g = p[1], b = p[2];
            }
            d->words[y * width + x] = packPremultiplied(r, g, b, 255);
        }
    }
    jpeg_finish_decompress(&d->info);
    return GFImage::makeWithPixels(width, height, GFBitmapFormat::RGB, reinterpret_cast<const uint8_t*>(d->words.data()),
                                   width * 4, 1, orientation);
}

struct JPEGEncoding {
    jpeg_compress_struct info;
    JPEGErrors errors;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    std::vector<uint8_t> row;
    bool created = false;
    ~JPEGEncoding() {
        if (created) jpeg_destroy_compress(&info);
        std::free(buffer);
    }
};

}  // namespace

Ref<GFImage> GFImage::decode(const OBData& data, size_t maxPixelSize, Ref<OBError>* error) {
    if (isPNG(data)) {
        size_t w = 0, h = 0;
        if (maxPixelSize && pixelSizeOfData(data, &w, &h) && std::max(w, h) > maxPixelSize)
            if (Ref<GFImage> reduced = decodePNGReduced(data, maxPixelSize)) return reduced;
        return decodePNG(data, error);
    }
    if (isJPEG(data)) return decodeJPEG(data, maxPixelSize, error);
    if (GFGIFDecoder::isGIF(data)) return GFGIFDecoder::decode(data, error);
    return fail(error, GFImageErrorUnknownFormat, "The data is neither a PNG, a JPEG nor a GIF image.");
}

bool GFImage::pixelSizeOfData(const OBData& data, size_t* width, size_t* height) {
    size_t w = 0, h = 0;
    if (isPNG(data)) {
        png_image png;
        std::memset(&png, 0, sizeof png);
        png.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_memory(&png, data.bytes(), data.size())) return false;
        w = png.width, h = png.height;
        png_image_free(&png);
    } else if (isJPEG(data)) {
        auto d = std::make_unique<JPEGDecoding>();
        if (setjmp(d->errors.jump)) return false;
        if (!startJPEG(*d, data)) return false;
        w = d->info.image_width, h = d->info.image_height;
    } else if (!GFGIFDecoder::screenSize(data, &w, &h)) {
        return false;
    }
    if (width) *width = w;
    if (height) *height = h;
    return true;
}

namespace {

// The encoder's state and its output, outside the frame the encoder's errors jump back to.
struct PNGEncoding {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<uint8_t> row;
    std::vector<uint8_t> out;
    std::string message;
    ~PNGEncoding() {
        if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    }
};

void pngEncodingFailed(png_structp png, png_const_charp message) {
    static_cast<PNGEncoding*>(png_get_error_ptr(png))->message = message ? message : "";
    png_longjmp(png, 1);
}

void pngAppend(png_structp png, png_bytep bytes, png_size_t length) {
    auto* e = static_cast<PNGEncoding*>(png_get_io_ptr(png));
    e->out.insert(e->out.end(), bytes, bytes + length);
}

void pngFlush(png_structp) {}

// A picture this large (a page, a screen) has its rows deflated in strips on several threads.
constexpr uint64_t kStripedPNGPixels = 256 * 1024;
// A fixed number of strips, so a picture's bytes are the same on every machine; threads from the hardware. Twice
// as many strips as threads share out a page whose text sits in a few bands of it.
constexpr size_t kPNGStrips = 8;
constexpr size_t kPNGThreads = 4;
constexpr int kPNGLevel = 3;
// The largest strip's deflate output fits one chunk.
static_assert(kMaxPixels * 4 / kPNGStrips * 2 < PNG_UINT_31_MAX);

// One strip's filtered rows as a raw deflate stream: the first strips end in a full flush (byte-aligned, nothing
// referred back across it), the last in the final block, so the strips in turn make one zlib stream's body.
struct PNGStrip {
    size_t firstRow = 0, rows = 0;
    bool last = false;
    // Left uninitialised: of the deflate bound, only the pages written are ever made.
    std::unique_ptr<uint8_t[]> out;
    size_t capacity = 0, size = 0;
    uLong adler = 0;
    uLong length = 0;  // filtered bytes, for combining the checksums
    std::string message;  // why the strip failed; empty when it did not
};

// Rows from a stored picture (the image's own bytes, its layout) in the encoder's straight form.
struct PNGRows {
    const uint8_t* bytes;
    size_t bytesPerRow, width;
    GFBitmapFormat format;
    size_t channels;
};

// Deflates into the strip's output, grown past deflateBound only if a flush should need more.
bool deflateInto(z_stream& z, PNGStrip& strip, int flush) {
    for (;;) {
        if (z.avail_out == 0) {
            const size_t used = strip.capacity;
            strip.capacity = used + used / 2 + 64;
            std::unique_ptr<uint8_t[]> grown(new uint8_t[strip.capacity]);
            std::memcpy(grown.get(), strip.out.get(), used);
            strip.out = std::move(grown);
            z.next_out = strip.out.get() + used;
            z.avail_out = uInt(strip.capacity - used);
        }
        const int rc = deflate(&z, flush);
        if (rc == Z_STREAM_ERROR) return false;
        if (flush == Z_FINISH ? rc == Z_STREAM_END : z.avail_in == 0 && z.avail_out != 0) return true;
    }
}

// The strip through a worker's stream, reset first: its bytes do not depend on the strips the stream did before.
void deflateStrip(z_stream& z, const PNGRows& image, PNGStrip& strip) {
    const size_t rowLength = 1 + image.width * image.channels;  // the filter byte (none), then the row
    strip.length = uLong(rowLength * strip.rows);
    strip.capacity = deflateBound(&z, strip.length) + 16;  // + a full flush's empty stored block
    strip.out.reset(new uint8_t[strip.capacity]);
    z.next_out = strip.out.get();
    z.avail_out = uInt(strip.capacity);
    std::vector<uint8_t> row(rowLength, 0);
    strip.adler = adler32(0, nullptr, 0);
    bool ok = deflateReset(&z) == Z_OK;
    for (size_t y = strip.firstRow, end = strip.firstRow + strip.rows; ok && y < end; ++y) {
        straightRow(image.bytes + y * image.bytesPerRow, image.width, image.format, row.data() + 1);
        strip.adler = adler32(strip.adler, row.data(), uInt(rowLength));
        z.next_in = row.data();
        z.avail_in = uInt(rowLength);
        ok = deflateInto(z, strip, y + 1 < end ? Z_NO_FLUSH : strip.last ? Z_FINISH : Z_FULL_FLUSH);
    }
    if (ok) strip.size = strip.capacity - z.avail_out;
    else strip.message = z.msg ? z.msg : "deflate failed";
}

// A worker's share: strips taken in turn until none is left, all through one stream.
void deflateStripsInTurn(const PNGRows& image, std::vector<PNGStrip>& strips, std::atomic<size_t>& next) {
    z_stream z{};
    const bool ready = deflateInit2(&z, kPNGLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    for (size_t i; (i = next.fetch_add(1)) < strips.size();) {
        try {
            if (ready) deflateStrip(z, image, strips[i]);
            else strips[i].message = "out of memory";
        } catch (const std::bad_alloc&) {
            strips[i].message = "out of memory";
        }
    }
    if (ready) deflateEnd(&z);
}

// The strips of a picture's rows, the first ones a row taller when the height does not divide.
std::vector<PNGStrip> pngStrips(size_t height) {
    std::vector<PNGStrip> strips(kPNGStrips);
    for (size_t i = 0, row = 0; i < kPNGStrips; ++i) {
        strips[i].firstRow = row;
        strips[i].rows = height / kPNGStrips + (i < height % kPNGStrips ? 1 : 0);
        row += strips[i].rows;
    }
    strips.back().last = true;
    return strips;
}

// Deflates every strip on up to kPNGThreads threads, the calling one among them; all are joined before it returns.
// A thread that cannot be started leaves its strips to the others.
void deflateStrips(const PNGRows& image, std::vector<PNGStrip>& strips) {
    std::atomic<size_t> next{0};
    const size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, kPNGThreads);
    std::vector<std::thread> helpers;
    helpers.reserve(threads - 1);
    for (size_t i = 1; i < threads; ++i) {
        try {
            helpers.emplace_back(deflateStripsInTurn, std::cref(image), std::ref(strips), std::ref(next));
        } catch (const std::system_error&) {
            break;
        }
    }
    deflateStripsInTurn(image, strips, next);
    for (std::thread& t : helpers) t.join();
}

// The strips as IDAT chunks, one a strip: the zlib header before the first, the checksum of all the filtered rows
// after the last.
void writeStripChunks(png_structp png, const std::vector<PNGStrip>& strips) {
    // Deflate (8), a 32 K window (7), the level's flag for levels 2 to 5 (1); the check bits make it a multiple of 31.
    const uint8_t header[2] = {0x78, 0x5E};
    uLong adler = adler32(0, nullptr, 0);
    for (const PNGStrip& s : strips) adler = adler32_combine(adler, s.adler, z_off_t(s.length));
    const uint8_t trailer[4] = {uint8_t(adler >> 24), uint8_t(adler >> 16), uint8_t(adler >> 8), uint8_t(adler)};
    static const png_byte idat[5] = "IDAT";
    for (const PNGStrip& s : strips) {
        const bool first = &s == &strips.front();
        png_write_chunk_start(png, idat, png_uint_32(s.size + (first ? 2 : 0) + (s.last ? 4 : 0)));
        if (first) png_write_chunk_data(png, header, 2);
        png_write_chunk_data(png, s.out.get(), s.size);
        if (s.last) png_write_chunk_data(png, trailer, 4);
        png_write_chunk_end(png);
    }
    static const png_byte iend[5] = "IEND";
    png_write_chunk(png, iend, nullptr, 0);
}

}  // namespace

// Row by row through one row's buffer, with the settings of the encoder's fast mode (no filters, zlib level 3) and
// its sRGB chunk: a page or screen is not copied whole into a second buffer of fresh pages first. A large picture's
// rows are deflated in strips on several threads (the same pixels, other bytes), then written as its IDAT chunks.
OBData GFImage::pngData(Ref<OBError>* error) const {
    auto e = std::make_unique<PNGEncoding>();
    const bool opaque = _format == GFBitmapFormat::RGB;
    const size_t channels = opaque ? 3 : 4;
    std::vector<PNGStrip> strips;
    if (uint64_t(_width) * _height >= kStripedPNGPixels && _height >= kPNGStrips) {
        strips = pngStrips(_height);
        deflateStrips({_bytes.data(), _bytesPerRow, _width, _format, channels}, strips);
        size_t total = 0;
        for (const PNGStrip& s : strips) {
            if (!s.message.empty()) {
                fail(error, GFImageErrorEncodingFailed, "The image could not be written as PNG: " + s.message);
                return {};
            }
            total += s.size + 12;
        }
        e->out.reserve(total + 64);  // the signature, IHDR, sRGB and IEND besides
    } else {
        e->row.resize(_width * channels);
    }
    e->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, e.get(), pngEncodingFailed, pngWarning);
    if (e->png) e->info = png_create_info_struct(e->png);
    if (!e->png || !e->info) {
        fail(error, GFImageErrorEncodingFailed, "The image could not be written as PNG: out of memory");
        return {};
    }
    if (setjmp(png_jmpbuf(e->png))) {
        fail(error, GFImageErrorEncodingFailed, "The image could not be written as PNG: " + e->message);
        return {};
    }
    png_set_write_fn(e->png, e.get(), pngAppend, pngFlush);
    png_set_IHDR(e->png, e->info, png_uint_32(_width), png_uint_32(_height), 8,
                 opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    png_set_sRGB(e->png, e->info, PNG_sRGB_INTENT_PERCEPTUAL);
    png_write_info(e->png, e->info);
    if (!strips.empty()) {
        writeStripChunks(e->png, strips);
        return OBData(std::move(e->out));
    }
    png_set_filter(e->png, PNG_FILTER_TYPE_BASE, PNG_NO_FILTERS);
    png_set_compression_level(e->png, 3);
    for (size_t y = 0; y < _height; ++y) {
        straightRow(_bytes.data() + y * _bytesPerRow, _width, _format, e->row.data());
        png_write_row(e->png, e->row.data());
    }
    png_write_end(e->png, e->info);
    return OBData(std::move(e->out));
}

OBData GFImage::jpegData(GFFloat quality, Ref<OBError>* error) const {
    auto e = std::make_unique<JPEGEncoding>();
    if (setjmp(e->errors.jump)) {
        fail(error, GFImageErrorEncodingFailed, std::string("The image could not be written as JPEG: ") + e->errors.message);
        return {};
    }
    e->info.err = jpeg_std_error(&e->errors.manager);
    e->errors.manager.error_exit = jpegFailed;
    e->errors.manager.emit_message = jpegWarning;
    jpeg_create_compress(&e->info);
    e->created = true;
    jpeg_mem_dest(&e->info, &e->buffer, &e->size);
    e->info.image_width = JDIMENSION(_width);
    e->info.image_height = JDIMENSION(_height);
    e->info.input_components = 3;
    e->info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&e->info);
    jpeg_set_quality(&e->info, int(std::lround(std::clamp(quality, GFFloat(0), GFFloat(1)) * 100)), TRUE);
    jpeg_start_compress(&e->info, TRUE);
    e->row.resize(_width * 3);
    while (e->info.next_scanline < e->info.image_height) {
        size_t y = e->info.next_scanline;
        for (size_t x = 0; x < _width; ++x) {
            // Premultiplied colour is the colour over black.
            GFPixel p = pixelAt(x, y);
            e->row[3 * x] = p.red, e->row[3 * x + 1] = p.green, e->row[3 * x + 2] = p.blue;
        }
        JSAMPROW rows[1] = {e->row.data()};
        jpeg_write_scanlines(&e->info, rows, 1);
    }
    jpeg_finish_compress(&e->info);
    return OBData(e->buffer, e->size);
}
