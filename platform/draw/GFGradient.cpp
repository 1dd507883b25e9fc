/*
 * Builds gradients from parallel lists of colours and locations, keeping the stops sorted by
 * location.
 */
#include "GFGradient.h"

#include "platform/core/OBRuntime.h"

#include <algorithm>

OB_REGISTERS(GFGradient);

Ref<GFGradient> GFGradient::makeWithColors(const std::vector<Ref<GFColor>>& colors,
                                           const std::vector<GFFloat>& locations) {
    if (colors.empty() || (!locations.empty() && locations.size() != colors.size())) return nullptr;
    std::vector<Stop> stops;
    for (size_t i = 0; i < colors.size(); ++i) {
        if (!colors[i]) return nullptr;
        // Four colours without locations land at 0, 1/3, 2/3 and 1. A lone colour sits at 0, which
        // avoids dividing by zero.
        GFFloat location = locations.empty() ? (colors.size() == 1 ? 0 : GFFloat(i) / GFFloat(colors.size() - 1))
                                             : std::clamp(locations[i], GFFloat(0), GFFloat(1));
        stops.push_back({location, colors[i]->rgba()});
    }
    // Stable, so colours sharing a location keep the order they were given in.
    std::stable_sort(stops.begin(), stops.end(), [](const Stop& a, const Stop& b) { return a.location < b.location; });
    return adopt(new GFGradient(std::move(stops)));
}

void GFGradient::obRegister(OBRegistry& r) { r.def<GFGradient, OBObject>("GFGradient"); }
