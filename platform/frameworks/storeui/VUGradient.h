#pragma once
// A store page's background gradient: colours at locations from top to bottom.
// Made from one colour, it runs from that colour to one a little darker, as the
// store's pages shade their backgrounds. A controller shows it as a gradient
// layer behind its view's content.

#include "platform/core/OBObject.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXGradientLayer.h"

#include <vector>

class OBRegistry;

class VUGradient : public OBObject {
public:
    static Ref<VUGradient> initWithColor(UXColor* color);
    // Null without colours, or with locations that are not one per colour within 0…1 in order.
    static Ref<VUGradient> initWithColors_locations(std::vector<Ref<UXColor>> colors, std::vector<double> locations);

    const std::vector<Ref<UXColor>>& colors() const noexcept { return _colors; }
    const std::vector<double>& locations() const noexcept { return _locations; }
    // A layer drawing it over the frame given.
    Ref<UXGradientLayer> newLayerWithFrame(GFRect frame) const;

    static constexpr double kShade = 0.9;  // the darker end of a one-colour gradient, as a factor
    static void obRegister(OBRegistry&);

private:
    VUGradient() = default;
    std::vector<Ref<UXColor>> _colors;
    std::vector<double> _locations;
};
