/*
 * Collects a gradient's stops, reads its geometry from the element's attributes and caches the
 * engine gradient built from both. Stops must be added before the gradient is cached, because it
 * is built from those held at that moment.
 */
#include "app/import/styles/PFXGradient.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/values/RVDGradient.h"
#include "platform/frameworks/rvreading/values/RVDGradientStop.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

OB_REGISTERS(PFXGradient);

// Null stops are ignored and do not count towards the limit.
void PFXGradient::addStop(Ref<RVDGradientStop> stop) {
    if (stop && mStops.size() < RVDGradient::kMaxStops) mStops.push_back(std::move(stop));
}

// The number must fill the whole text, apart from one closing percent sign: "50%" gives 0.5, while
// "50px" and "0.5 " give the fallback. "1e999" overflows to infinity and falls back as well.
GFFloat PFXGradient::fractionOfAttribute(const char* name, GFFloat fallback) const {
    const std::optional<std::string> text = valueForAttributeName(name);
    if (!text || text->empty()) return fallback;
    const char* begin = text->c_str();
    char* end = nullptr;
    const double value = std::strtod(begin, &end);
    if (end == begin || !std::isfinite(value)) return fallback;
    if (std::string_view(end) == "%") return value / 100;
    return *end ? fallback : value;
}

RVDGradientGeometry PFXGradient::geometryForType(uint64_t type) const {
    RVDGradientGeometry geometry;
    if (valueForAttributeName("gradientUnits") == std::optional<std::string>("userSpaceOnUse")) return geometry;
    if (type == RVDGradientTypeLinear) {
        geometry.start = {fractionOfAttribute("x1", 0), fractionOfAttribute("y1", 0)};
        geometry.end = {fractionOfAttribute("x2", 1), fractionOfAttribute("y2", 0)};
    } else {
        geometry.center = {fractionOfAttribute("cx", 0.5), fractionOfAttribute("cy", 0.5)};
        geometry.radius = fractionOfAttribute("r", 0.5);
        // The focus falls back to the centre just read, so the centre has to be set first. With cx
        // "0.3" and no fx, the focus is at 0.3 too.
        geometry.focus = {fractionOfAttribute("fx", geometry.center.x), fractionOfAttribute("fy", geometry.center.y)};
    }
    return geometry;
}

void PFXGradient::cacheGradientOfType(uint64_t type) const {
    // When the engine makes no gradient nothing is cached, and a later reference to the id finds
    // no definition from here.
    if (Ref<RVDGradient> gradient = RVDGradient::gradientWithStops_type_geometry(mStops, type, geometryForType(type)))
        cacheDefinition(gradient);
}

void PFXGradient::obRegister(OBRegistry& r) { r.def<PFXGradient, PFXSvgElement>("PFXGradient").factory(nullptr); }
