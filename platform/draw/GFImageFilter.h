#pragma once
// Image filters by name, each with its inputs set by key, answering a new
// premultiplied RGBA image:
//   "GFGaussianBlur" — "inputRadius" (the standard deviation, in pixels; 10 by
//     default). Separable, on premultiplied colour, so edges fade to clear; the
//     output grows by three radii (rounded up) on every side. A radius that is
//     not a number, negative or 0 blurs nothing.
//   "GFColorControls" — "inputSaturation" (1), "inputBrightness" (0),
//     "inputContrast" (1), on unpremultiplied colour c in 0…1:
//     grey = 0.2125 r + 0.7154 g + 0.0721 b; c ← grey + s (c − grey);
//     c ← c + b; c ← (c − ½) · contrast + ½; clamped.
//   "GFLanczosScaleTransform" — "inputScale" (1) and "inputAspectRatio" (1):
//     height × scale and width × scale × aspect, rounded, through a Lanczos
//     window of three lobes (widened when shrinking).
// "inputImage" is a GFImage. An output past the image limits (32767 pixels a
// side, 2^28 pixels) fails with GFImageErrorDomain 3 before anything is made.

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/draw/GFImage.h"

#include <string>
#include <string_view>

class OBRegistry;

inline constexpr std::string_view GFGaussianBlurFilter = "GFGaussianBlur";
inline constexpr std::string_view GFColorControlsFilter = "GFColorControls";
inline constexpr std::string_view GFLanczosScaleTransformFilter = "GFLanczosScaleTransform";

class GFImageFilter : public OBObject {
public:
    // Null for a name it does not know.
    static Ref<GFImageFilter> filterWithName(std::string_view name);

    const std::string& name() const noexcept { return _name; }
    void setValue_forKey(const OBValue& value, const std::string& key);
    // The value set, else the default; null for an unknown key.
    OBValue valueForKey(const std::string& key) const;
    void setDefaults() { _inputs = OBDictionary(); }

    // Null without an input image, or with an error.
    Ref<GFImage> outputImage(Ref<OBError>* error = nullptr) const;
    // Where the output lies over the input's pixels (the blur's grows past them).
    GFRect outputExtent() const;

    // The filters by themselves.
    static Ref<GFImage> gaussianBlur(const GFImage& image, double radius, Ref<OBError>* error = nullptr);
    // The same with the edge pixels repeated outward, keeping the image's size (for blurring
    // part of a larger picture, such as what lies behind a backdrop).
    static Ref<GFImage> gaussianBlurExtendingEdges(const GFImage& image, double radius, Ref<OBError>* error = nullptr);
    // How far (whole pixels) a blur of the radius reaches past the image.
    static size_t gaussianBlurReach(double radius);
    static Ref<GFImage> colorControls(const GFImage& image, double saturation, double brightness, double contrast);
    static Ref<GFImage> lanczosScale(const GFImage& image, double scale, double aspectRatio,
                                     Ref<OBError>* error = nullptr);

    static void obRegister(OBRegistry&);

private:
    explicit GFImageFilter(std::string name) : _name(std::move(name)) {}
    double number(const std::string& key) const;

    std::string _name;
    OBDictionary _inputs;
};
