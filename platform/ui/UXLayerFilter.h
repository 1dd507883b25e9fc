#pragma once
// A filter a layer applies to what it draws (its "filters" list, in order), by
// type, with inputs set by key:
//   "multiplyColor" — "inputColor": every component, alpha too, times the colour's;
//   "vibrantLight", "vibrantDark" — "inputColor0", "inputColor1": with L the
//     luminance 0.2126 r + 0.7152 g + 0.0722 b of a pixel's unpremultiplied colour,
//     its colour becomes inputColor0 · (1 − L) + inputColor1 · L (alpha too), then
//     times the pixel's alpha; the two kinds differ only in the colours given;
//   "gaussianBlur" — "inputRadius" (points; the standard deviation);
//   "colorSaturate" — "inputAmount" (1 leaves it).
// A filter named by "name" can be reached by key path ("filters.dim.inputColor"),
// so its inputs animate. Filters are values: a layer's copy is changed, never
// one another layer holds.

#include "platform/core/OBCoding.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/draw/GFGeometry.h"

#include <string>
#include <string_view>

class GFImage;
class OBCoder;
class OBRegistry;

inline constexpr std::string_view UXFilterMultiplyColor = "multiplyColor";
inline constexpr std::string_view UXFilterVibrantLight = "vibrantLight";
inline constexpr std::string_view UXFilterVibrantDark = "vibrantDark";
inline constexpr std::string_view UXFilterGaussianBlur = "gaussianBlur";
inline constexpr std::string_view UXFilterColorSaturate = "colorSaturate";

class UXLayerFilter : public OBObject, public OBSecureCoding {
public:
    static Ref<UXLayerFilter> filterWithType(std::string type);
    static Ref<UXLayerFilter> make() { return filterWithType(std::string(UXFilterMultiplyColor)); }

    const std::string& type() const noexcept { return _type; }
    const std::string& name() const noexcept { return _name; }
    void setName(std::string name) { _name = std::move(name); }
    bool isEnabled() const noexcept { return _enabled; }
    void setEnabled(bool on) { _enabled = on; }
    const OBDictionary& inputs() const noexcept { return _inputs; }
    OBValue inputForKey(const std::string& key) const;
    void setInput_forKey(const OBValue& value, const std::string& key);

    Ref<UXLayerFilter> copy() const;
    // The same type with every input that interpolates taken f of the way to the other's.
    Ref<UXLayerFilter> interpolatedTo(const UXLayerFilter& other, double f) const;
    // How far the filter reaches past what it is given, in points.
    GFFloat outset() const;
    // Applied to an image drawn at the scale (pixels a point); the image grows by the outset.
    Ref<GFImage> apply(const GFImage& image, GFFloat scale) const;

    void encodeWithCoder(OBCoder* coder) override;
    bool initWithCoder(OBCoder* coder) override;
    bool isEqual(const OBObject* other) const override;
    static void obRegister(OBRegistry&);

private:
    explicit UXLayerFilter(std::string type) : _type(std::move(type)) {}
    std::string _type;
    std::string _name;
    bool _enabled = true;
    OBDictionary _inputs;
};
