#pragma once
// An immutable colour: RGB with alpha or grey with alpha, components from 0 to
// 1, not premultiplied. Colours compare by value.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class OBRegistry;

// The colour-space models in the platform's numbering.
enum class GFColorSpaceModel : int32_t {
    Monochrome = 0,
    RGB = 1,
};

struct GFRGBA {
    GFFloat red = 0, green = 0, blue = 0, alpha = 0;
};

struct GFHSBA {
    GFFloat hue = 0, saturation = 0, brightness = 0, alpha = 0;  // hue from 0 to 1
};

class GFColor : public OBObject {
public:
    // Components are clamped to 0…1.
    static Ref<GFColor> makeRGB(GFFloat red, GFFloat green, GFFloat blue, GFFloat alpha = 1);
    static Ref<GFColor> makeGray(GFFloat white, GFFloat alpha = 1);
    // Hue from 0 to 1 (a full turn), as the platform's colour pickers give it.
    static Ref<GFColor> makeHSB(GFFloat hue, GFFloat saturation, GFFloat brightness, GFFloat alpha = 1);
    // 0xRRGGBB.
    static Ref<GFColor> makeWithHexValue(uint32_t rgb, GFFloat alpha = 1);
    // "#RGB", "#RRGGBB" or "#RRGGBBAA", the "#" optional; null when it is not one of those.
    static Ref<GFColor> makeWithHexString(std::string_view text);
    // Components in the model's order, alpha last (two for grey, four for RGB).
    static Ref<GFColor> makeWithComponents(GFColorSpaceModel model, const std::vector<GFFloat>& components);

    static Ref<GFColor> black();
    static Ref<GFColor> white();
    static Ref<GFColor> clear();

    GFColorSpaceModel model() const noexcept { return _model; }
    size_t numberOfComponents() const noexcept { return _components.size(); }
    const std::vector<GFFloat>& components() const noexcept { return _components; }
    GFFloat alpha() const noexcept { return _components.back(); }

    // The colour as RGB (grey w gives w, w, w).
    GFRGBA rgba() const noexcept;
    GFHSBA hsba() const noexcept;
    // 0xRRGGBB, each component rounded to the nearest of 256 steps; alpha is left out.
    uint32_t hexValue() const noexcept;
    // "#RRGGBB", with "AA" added when the colour is not opaque.
    std::string hexString() const;

    Ref<GFColor> copyWithAlpha(GFFloat alpha) const;
    // Red, green, blue and alpha each within the tolerance, whatever the models.
    bool isEqualToColor(const GFColor* other, GFFloat tolerance = 0) const;

    // Same model and the very same components.
    bool isEqual(const OBObject* other) const override;
    size_t hash() const override;
    std::string description() const override;

    static void obRegister(OBRegistry&);

private:
    GFColor(GFColorSpaceModel model, std::vector<GFFloat> components)
        : _model(model), _components(std::move(components)) {}

    GFColorSpaceModel _model;
    std::vector<GFFloat> _components;
};
