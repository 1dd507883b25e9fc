/*
 * Runs one of three named image filters, a Gaussian blur, colour controls or a Lanczos resize,
 * over inputs held in a dictionary by key. outputImage reads the inputs and hands them to a static
 * filter method, which unpacks the image into a Plane of floats, works there and packs the result
 * into a new GFImage with imageOf. Blur and resize share one engine: they describe each axis as
 * Taps, and separable applies the two axes in turn. The size check comes before the planes are
 * built, so an oversized request is refused early.
 */
#include "platform/draw/GFImageFilter.h"

#include "platform/core/OBRuntime.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

OB_REGISTERS(GFImageFilter);

namespace {

constexpr size_t maxSide = 32767;
constexpr uint64_t maxPixels = uint64_t(1) << 28;

// Both limits matter: 16384 × 16384 is exactly 2^28 and passes, while 20000 × 20000 has legal
// sides but too many pixels. The sides are tested first, which keeps the product far from
// overflowing.
bool fits(uint64_t width, uint64_t height) {
    return width > 0 && height > 0 && width <= maxSide && height <= maxSide && width * height <= maxPixels;
}

Ref<GFImage> tooLarge(Ref<OBError>* error) {
    obSetError(error, OBError::make(std::string(GFImageErrorDomain), 3, "the filtered image would be too large"));
    return nullptr;
}

// Premultiplied colour as floats, 0…255, four a pixel.
struct Plane {
    size_t width = 0, height = 0;
    std::vector<float> v;
    Plane(size_t w, size_t h) : width(w), height(h), v(w * h * 4, 0.0f) {}
    float* at(size_t x, size_t y) { return &v[(y * width + x) * 4]; }
    const float* at(size_t x, size_t y) const { return &v[(y * width + x) * 4]; }
};

Plane planeOf(const GFImage& image) {
    Plane p(image.width(), image.height());
    for (size_t y = 0; y < p.height; ++y)
        for (size_t x = 0; x < p.width; ++x) {
            GFPixel px = image.pixelAt(x, y);
            float* d = p.at(x, y);
            d[0] = px.red, d[1] = px.green, d[2] = px.blue, d[3] = px.alpha;
        }
    return p;
}

// Rounds and packs alpha into the top byte, then red, green and blue, so opaque red becomes
// 0xFFFF0000. The clamp is needed because the negative lobes of a Lanczos window can push samples
// below 0 or above 255, and can also lift a colour above its alpha.
Ref<GFImage> imageOf(const Plane& p, GFFloat scale) {
    std::vector<uint32_t> words(p.width * p.height);
    auto byte = [](float f) { return uint32_t(std::clamp(std::lround(f), 0L, 255L)); };
    for (size_t i = 0; i < words.size(); ++i) {
        const float* s = &p.v[i * 4];
        uint32_t a = byte(s[3]);
        // Premultiplied colour never exceeds its alpha.
        uint32_t r = std::min(byte(s[0]), a), g = std::min(byte(s[1]), a), b = std::min(byte(s[2]), a);
        words[i] = (a << 24) | (r << 16) | (g << 8) | b;
    }
    return GFImage::makeWithPixels(p.width, p.height, GFBitmapFormat::RGBA,
                                   reinterpret_cast<const uint8_t*>(words.data()), p.width * 4, scale);
}

// Needs sigma above 0; callers return early when the reach is 0. Dividing by the sum makes the
// weights total 1, so flat areas keep their value. With sigma 1 and reach 3 there are seven
// weights: the middle one is 1 before the division and about 0.4 after.
std::vector<float> gaussianKernel(double sigma, size_t reach) {
    std::vector<float> k(2 * reach + 1);
    double sum = 0;
    for (size_t i = 0; i < k.size(); ++i) {
        double x = double(i) - double(reach);
        k[i] = float(std::exp(-x * x / (2 * sigma * sigma)));
        sum += k[i];
    }
    for (float& w : k) w = float(w / sum);
    return k;
}

// One axis of a separable filter: each output sample is the weighted sum of input samples,
// output i reading input first(i) + j with weights(i)[j], missing samples clear.
struct Taps {
    std::vector<long> first;
    std::vector<std::vector<float>> weights;
};

// One axis of the filter down the columns, a whole row at a time so the inner loop runs along memory.
Plane convolveColumns(const Plane& in, size_t outHeight, const Taps& taps) {
    Plane out(in.width, outHeight);
    size_t n = in.width * 4;
    for (size_t y = 0; y < outHeight; ++y) {
        float* __restrict d = out.at(0, y);
        const auto& w = taps.weights[y];
        for (size_t j = 0; j < w.size(); ++j) {
            long sy = taps.first[y] + long(j);
            // A missing row adds nothing and the remaining weights are not rescaled, which is what
            // makes a plain blur fade to clear at its borders.
            if (sy < 0 || sy >= long(in.height)) continue;
            const float* __restrict s = in.at(0, size_t(sy));
            float weight = w[j];
#pragma GCC ivdep
            for (size_t i = 0; i < n; ++i) d[i] += weight * s[i];
        }
    }
    return out;
}

// Rows become columns, so a filter along rows can run as a column pass (along memory).
Plane transposed(const Plane& in) {
    Plane out(in.height, in.width);
    // Working in 32 × 32 tiles keeps reads and writes close together in memory; plain row order
    // would jump a whole output row at every pixel. The min calls trim the tiles at the right and
    // bottom edges.
    constexpr size_t block = 32;
    for (size_t y0 = 0; y0 < in.height; y0 += block)
        for (size_t x0 = 0; x0 < in.width; x0 += block)
            for (size_t y = y0; y < std::min(in.height, y0 + block); ++y)
                for (size_t x = x0; x < std::min(in.width, x0 + block); ++x) std::memcpy(out.at(y, x), in.at(x, y), 4 * sizeof(float));
    return out;
}

// Both passes of a separable filter, each down the columns.
Plane separable(const Plane& in, size_t outWidth, const Taps& across, size_t outHeight, const Taps& down) {
    Plane columns = convolveColumns(in, outHeight, down);
    return transposed(convolveColumns(transposed(columns), outWidth, across));
}

// With reach 3 and ten input samples there are 16 outputs. Output 0 reads inputs −6 to 0 and
// output 15 reads 9 to 15, so each touches the input with just one end weight.
Taps blurTaps(size_t outCount, size_t reach, const std::vector<float>& kernel) {
    Taps t;
    for (size_t i = 0; i < outCount; ++i) {
        // Output i sits at input i − reach; its window starts a reach before that.
        t.first.push_back(long(i) - 2 * long(reach));
        t.weights.push_back(kernel);
    }
    return t;
}

double lanczos(double x, double lobes) {
    // The formula is 0/0 here; its limit is 1.
    if (x == 0) return 1;
    if (std::fabs(x) >= lobes) return 0;
    double px = std::numbers::pi * x;
    return lobes * std::sin(px) * std::sin(px / lobes) / (px * px);
}

Taps lanczosTaps(size_t inCount, size_t outCount) {
    constexpr double lobes = 3;
    // Taken from the rounded pixel counts, not the scale asked for, so the outputs span the input
    // exactly.
    double scale = double(outCount) / double(inCount);
    double stretch = std::max(1.0, 1.0 / scale);  // widen the window when shrinking
    double support = lobes * stretch;
    Taps t;
    for (size_t i = 0; i < outCount; ++i) {
        // Pixel centres lie at half positions. Going from 4 samples to 2, the stretch is 2 and the
        // support 6; output 0 is centred on input 0.5 and reads −5 to 6, output 1 on 2.5 and reads
        // −3 to 8.
        double centre = (double(i) + 0.5) / scale - 0.5;
        long first = long(std::ceil(centre - support)), last = long(std::floor(centre + support));
        std::vector<float> w;
        double sum = 0;
        for (long j = first; j <= last; ++j) {
            double weight = lanczos((double(j) - centre) / stretch, lobes);
            // Samples past the edges repeat the edge.
            w.push_back(float(weight));
            sum += weight;
        }
        // The sampled window rarely sums to exactly 1, and without this flat areas would change
        // brightness slightly from pixel to pixel.
        for (float& x : w) x = float(x / sum);
        t.first.push_back(first);
        t.weights.push_back(std::move(w));
    }
    return t;
}

// Edge samples repeat for scaling, so nothing fades at the borders.
Plane clampedPad(const Plane& in, size_t pad) {
    Plane out(in.width + 2 * pad, in.height + 2 * pad);
    for (size_t y = 0; y < out.height; ++y)
        for (size_t x = 0; x < out.width; ++x) {
            // The subtraction is done in signed long because an unsigned x − pad would wrap to a
            // huge index left of the image.
            size_t sx = std::min(in.width - 1, size_t(std::max<long>(0, long(x) - long(pad))));
            size_t sy = std::min(in.height - 1, size_t(std::max<long>(0, long(y) - long(pad))));
            std::memcpy(out.at(x, y), in.at(sx, sy), 4 * sizeof(float));
        }
    return out;
}

// Rebases taps to a padded plane, where input sample 0 sits at index by. The taps are taken by
// value, so the caller's set stays as it was.
Taps shifted(Taps t, long by) {
    for (long& f : t.first) f += by;
    return t;
}

}  // namespace

Ref<GFImageFilter> GFImageFilter::filterWithName(std::string_view name) {
    if (name != GFGaussianBlurFilter && name != GFColorControlsFilter && name != GFLanczosScaleTransformFilter)
        return nullptr;
    return adopt(new GFImageFilter(std::string(name)));
}

void GFImageFilter::setValue_forKey(const OBValue& value, const std::string& key) { _inputs.set(key, value); }

// Defaults are looked up here, never stored, so setDefaults only has to empty _inputs, and
// inputImage goes with the rest. A default belongs to its own filter: asking a blur for inputScale
// gives null.
OBValue GFImageFilter::valueForKey(const std::string& key) const {
    if (_inputs.contains(key)) return _inputs[key];
    static const std::pair<std::string_view, std::pair<std::string_view, double>> defaults[] = {
        {GFGaussianBlurFilter, {"inputRadius", 10}},       {GFColorControlsFilter, {"inputSaturation", 1}},
        {GFColorControlsFilter, {"inputBrightness", 0}},  {GFColorControlsFilter, {"inputContrast", 1}},
        {GFLanczosScaleTransformFilter, {"inputScale", 1}}, {GFLanczosScaleTransformFilter, {"inputAspectRatio", 1}},
    };
    for (const auto& [filter, entry] : defaults)
        if (filter == _name && entry.first == key) return OBValue(entry.second);
    return {};
}

// A value set to something other than a number does not fall back to the default. It becomes NaN,
// which the blur treats as radius 0 and the Lanczos resize refuses.
double GFImageFilter::number(const std::string& key) const {
    OBValue v = valueForKey(key);
    return v.isNumber() ? v.doubleValue() : NAN;
}

size_t GFImageFilter::gaussianBlurReach(double radius) {
    if (!(radius > 0)) return 0;
    double reach = std::ceil(3 * radius);
    // Anything past the limit, infinity included, becomes maxSide + 1. That avoids an out-of-range
    // conversion and is still large enough for fits to refuse the blur.
    return reach > double(maxSide) ? maxSide + 1 : size_t(reach);
}

Ref<GFImage> GFImageFilter::gaussianBlur(const GFImage& image, double radius, Ref<OBError>* error) {
    size_t reach = gaussianBlurReach(radius);
    // A 100 × 50 image with radius 10 has a reach of 30 and gives 160 × 110.
    uint64_t w = uint64_t(image.width()) + 2 * reach, h = uint64_t(image.height()) + 2 * reach;
    if (!fits(w, h)) return tooLarge(error);
    Plane in = planeOf(image);
    if (reach == 0) return imageOf(in, image.scale());
    std::vector<float> kernel = gaussianKernel(radius, reach);
    Plane out = separable(in, size_t(w), blurTaps(size_t(w), reach, kernel), size_t(h), blurTaps(size_t(h), reach, kernel));
    return imageOf(out, image.scale());
}

Ref<GFImage> GFImageFilter::gaussianBlurExtendingEdges(const GFImage& image, double radius, Ref<OBError>* error) {
    size_t reach = gaussianBlurReach(radius);
    if (!fits(uint64_t(image.width()) + 2 * reach, uint64_t(image.height()) + 2 * reach)) return tooLarge(error);
    Plane in = planeOf(image);
    if (reach == 0) return imageOf(in, image.scale());
    std::vector<float> kernel = gaussianKernel(radius, reach);
    Plane padded = clampedPad(in, reach);
    // Output i reads padded i … i + 2 reach, centred on the input's own i.
    Plane out = separable(padded, in.width, shifted(blurTaps(in.width, reach, kernel), 2 * long(reach)), in.height,
                          shifted(blurTaps(in.height, reach, kernel), 2 * long(reach)));
    return imageOf(out, image.scale());
}

Ref<GFImage> GFImageFilter::colorControls(const GFImage& image, double saturation, double brightness, double contrast) {
    Plane p = planeOf(image);
    for (size_t i = 0; i < p.width * p.height; ++i) {
        float* px = &p.v[i * 4];
        double a = px[3] / 255.0;
        // Clear pixels have no colour to recover, and dividing by their alpha would fail; they
        // stay as they are.
        if (a <= 0) continue;
        double c[3] = {px[0] / 255.0 / a, px[1] / 255.0 / a, px[2] / 255.0 / a};
        double grey = 0.2125 * c[0] + 0.7154 * c[1] + 0.0721 * c[2];
        for (double& v : c) {
            v = grey + saturation * (v - grey);
            v += brightness;
            // Contrast comes after brightness and so scales it too. Red 32 under alpha 128 is
            // 0.25; brightness 0.25 and contrast 2 take it to 0.5 and leave it there, giving 64,
            // whereas the opposite order would give 32.
            v = (v - 0.5) * contrast + 0.5;
            // NaN is replaced first because clamp's comparisons would let it through.
            v = std::clamp(std::isnan(v) ? 0.0 : v, 0.0, 1.0);
        }
        for (int k = 0; k < 3; ++k) px[k] = float(c[k] * a * 255.0);
    }
    return imageOf(p, image.scale());
}

Ref<GFImage> GFImageFilter::lanczosScale(const GFImage& image, double scale, double aspectRatio, Ref<OBError>* error) {
    double fw = std::round(double(image.width()) * scale * aspectRatio), fh = std::round(double(image.height()) * scale);
    // Written as a negation so that NaN fails too. It must precede the casts, since converting an
    // out-of-range double to size_t is undefined. A side that rounds to 0 takes the same exit.
    if (!(fw >= 1 && fh >= 1 && fw <= double(maxSide) && fh <= double(maxSide))) return tooLarge(error);
    size_t w = size_t(fw), h = size_t(fh);
    if (!fits(w, h)) return tooLarge(error);
    Plane in = planeOf(image);
    Taps across = lanczosTaps(in.width, w), down = lanczosTaps(in.height, h);
    // Pad by the widest window so every tap reads a repeated edge rather than clear.
    long pad = 0;
    for (const Taps* t : {&across, &down})
        for (size_t i = 0; i < t->first.size(); ++i) {
            // Counts the samples a window needs before the start, and the next line those past the
            // end. For a 4 × 4 image halved, both come to 5, so the padded plane is 14 × 14 and
            // the shifted windows read 0 to 11 and 2 to 13.
            pad = std::max(pad, -t->first[i]);
            pad = std::max(pad, t->first[i] + long(t->weights[i].size()) - long(t == &across ? in.width : in.height));
        }
    Plane padded = clampedPad(in, size_t(pad));
    Plane out = separable(padded, w, shifted(across, pad), h, shifted(down, pad));
    return imageOf(out, image.scale());
}

Ref<GFImage> GFImageFilter::outputImage(Ref<OBError>* error) const {
    Ref<GFImage> input = valueForKey("inputImage").objectAs<GFImage>();
    // The error is left untouched here, so a null result without an error means there was no input
    // image.
    if (!input) return nullptr;
    if (_name == GFGaussianBlurFilter) return gaussianBlur(*input, number("inputRadius"), error);
    if (_name == GFColorControlsFilter)
        return colorControls(*input, number("inputSaturation"), number("inputBrightness"), number("inputContrast"));
    // Only three names get through filterWithName, so what remains is Lanczos. A new filter needs
    // its own branch here, in outputExtent and in the defaults table.
    return lanczosScale(*input, number("inputScale"), number("inputAspectRatio"), error);
}

GFRect GFImageFilter::outputExtent() const {
    Ref<GFImage> input = valueForKey("inputImage").objectAs<GFImage>();
    if (!input) return GFRectNull;
    GFRect r{{0, 0}, {GFFloat(input->width()), GFFloat(input->height())}};
    if (_name == GFGaussianBlurFilter) {
        GFFloat reach = GFFloat(gaussianBlurReach(number("inputRadius")));
        // A negative inset grows the rectangle: a reach of 30 puts the origin at (−30, −30), which
        // is where the output's first pixel lies relative to the input.
        return GFRectInset(r, -reach, -reach);
    }
    if (_name == GFLanczosScaleTransformFilter) {
        double s = number("inputScale"), a = number("inputAspectRatio");
        return {{0, 0}, {std::round(r.size.width * s * a), std::round(r.size.height * s)}};
    }
    return r;
}

void GFImageFilter::obRegister(OBRegistry& r) {
    r.def<GFImageFilter, OBObject>("GFImageFilter")
        .classMethod("filterWithName:", &GFImageFilter::filterWithName)
        .exposed("name", &GFImageFilter::name)
        .exposed("setDefaults", &GFImageFilter::setDefaults)
        .exposed("outputExtent", &GFImageFilter::outputExtent);
}
