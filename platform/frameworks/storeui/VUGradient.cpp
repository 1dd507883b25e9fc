/*
 * Builds checked gradients and turns them into layers. The one-colour form works out a darker
 * second colour and passes both to the list form, which alone creates the object, so every
 * gradient has one location per colour, in order.
 */
#include "platform/frameworks/storeui/VUGradient.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VUGradient);

Ref<VUGradient> VUGradient::initWithColor(UXColor* color) {
    if (!color) return nullptr;
    GFFloat r = 0, g = 0, b = 0, a = 1;
    color->getRed_green_blue_alpha(&r, &g, &b, &a);
    // Each colour component is scaled and alpha is kept: red 0.5 becomes 0.45, and a
    // half-transparent colour stays half transparent.
    Ref<UXColor> darker = UXColor::colorWithRed_green_blue_alpha(r * kShade, g * kShade, b * kShade, a);
    return initWithColors_locations({Ref<UXColor>(color), darker}, {0, 1});
}

Ref<VUGradient> VUGradient::initWithColors_locations(std::vector<Ref<UXColor>> colors, std::vector<double> locations) {
    if (colors.empty() || locations.size() != colors.size()) return nullptr;
    // Equal neighbours are allowed, which gives a hard edge; {0.5, 0.2} is refused at the second
    // entry. A null colour is refused here too, so newLayerWithFrame need not check.
    for (size_t i = 0; i < locations.size(); ++i)
        if (locations[i] < 0 || locations[i] > 1 || (i && locations[i] < locations[i - 1]) || !colors[i]) return nullptr;
    Ref<VUGradient> g = adopt(new VUGradient());
    g->_colors = std::move(colors);
    g->_locations = std::move(locations);
    return g;
}

Ref<UXGradientLayer> VUGradient::newLayerWithFrame(GFRect frame) const {
    Ref<UXGradientLayer> layer = UXGradientLayer::make();
    OBArray colors, locations;
    for (const Ref<UXColor>& c : _colors) colors.push_back(OBValue(Ref<OBObject>(c)));
    for (double l : _locations) locations.push_back(OBValue(l));
    layer->setColors(OBValue(std::move(colors)));
    layer->setLocations(OBValue(std::move(locations)));
    // Unit coordinates of the layer: from the middle of the top edge to the middle of the bottom
    // one, whatever the frame.
    layer->setStartPoint({0.5, 0});
    layer->setEndPoint({0.5, 1});
    layer->setFrame(frame);
    return layer;
}

void VUGradient::obRegister(OBRegistry& r) {
    r.def<VUGradient, OBObject>("VUGradient").classMethod("initWithColor:", &VUGradient::initWithColor);
}
