/*
 * Builds gradients from colour stops and paints them into a rect. The factories all pass through
 * orderedStops, which answers an empty list for input it refuses, and that becomes null; what they
 * return has at least two stops, sorted and none null. Geometry is kept as fractions and scaled to
 * the rect only when painting, so one gradient serves rects of different sizes.
 */
#include "RVDGradient.h"

#include "platform/core/OBRegistry.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFGradient.h"
#include "platform/frameworks/rvutility/RVUColor.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

OB_REGISTERS(RVDGradient);

// Checks nothing: stops should already have been through orderedStops, since referenceColor takes
// the first one without testing for an empty list.
RVDGradient::RVDGradient(std::vector<Ref<RVDGradientStop>> stops, uint64_t type) : _stops(std::move(stops)), _type(type) {}
RVDGradient::~RVDGradient() = default;

std::vector<Ref<RVDGradientStop>> RVDGradient::orderedStops(std::vector<Ref<RVDGradientStop>> stops, uint64_t type) {
    if (type > RVDGradientTypeRadial || stops.size() < 2 || stops.size() > kMaxStops ||
        std::any_of(stops.begin(), stops.end(), [](const Ref<RVDGradientStop>& s) { return !s; }))
        return {};
    // Stable, so stops at the same fraction keep their given order: fractions 1, 0.5 (A), 0.5 (B),
    // 0 become 0, A, B, 1. Swapping A and B would change which colour lies on which side of the
    // edge.
    std::stable_sort(stops.begin(), stops.end(), [](const auto& a, const auto& b) { return a->fraction() < b->fraction(); });
    return stops;
}

Ref<RVDGradient> RVDGradient::gradientWithStops_type(std::vector<Ref<RVDGradientStop>> stops, uint64_t type) {
    std::vector<Ref<RVDGradientStop>> ordered = orderedStops(std::move(stops), type);
    return ordered.empty() ? nullptr : adopt(new RVDGradient(std::move(ordered), type));
}

Ref<RVDGradient> RVDGradient::gradientWithStops_type_geometry(std::vector<Ref<RVDGradientStop>> stops, uint64_t type,
                                                              const RVDGradientGeometry& geometry) {
    Ref<RVDGradient> gradient = gradientWithStops_type(std::move(stops), type);
    if (gradient) gradient->_geometry = RVDGradientGeometry::heldInRange(geometry);
    return gradient;
}

Ref<RVDGradient> RVDGradient::linearGradientWithStartColor_endColor(RVUColor* start, RVUColor* end) {
    // Should either stop come back null, orderedStops refuses the pair and the result is null.
    return gradientWithStops_type({RVDGradientStop::gradientStopWithColor_fraction(start, 0),
                                   RVDGradientStop::gradientStopWithColor_fraction(end, 1)},
                                  RVDGradientTypeLinear);
}

Ref<RVUColor> RVDGradient::referenceColor() const { return _stops.front()->color(); }

bool RVDGradient::hasEqualStops(const RVDGradient& other) const {
    return other._type == _type && other._geometry == _geometry && std::equal(_stops.begin(), _stops.end(), other._stops.begin(), other._stops.end(),
                                              [](const auto& a, const auto& b) { return a->isEqual(b.get()); });
}

bool RVDGradient::isEqual(const OBObject* other) const {
    const auto* gradient = dynamic_cast<const RVDGradient*>(other);
    // The other object must be exactly an RVDGradient: an instance of a subclass is unequal here
    // even with the same stops, type and geometry.
    return gradient && typeid(*gradient) == typeid(RVDGradient) && hasEqualStops(*gradient);
}

void RVDGradient::obRegister(OBRegistry& r) {
    r.def<RVDGradient, RVDFill>("RVDGradient")
        .classMethod("gradientWithStops:type:", &RVDGradient::gradientWithStops_type)
        .classMethod("linearGradientWithStartColor:endColor:", &RVDGradient::linearGradientWithStartColor_endColor)
        .exposed("gradientStops", &RVDGradient::gradientStops)
        .exposed("gradientType", &RVDGradient::gradientType);
}

void RVDGradient::paintRect_inContext(GFRect rect, GFContext* context) const {
    if (!context || _stops.empty() || !std::isfinite(rect.origin.x) || !std::isfinite(rect.origin.y) ||
        !std::isfinite(rect.size.width) || !std::isfinite(rect.size.height) || rect.size.width <= 0 || rect.size.height <= 0)
        return;
    std::vector<Ref<GFColor>> colors;
    std::vector<GFFloat> locations;
    for (const Ref<RVDGradientStop>& stop : _stops) {
        Ref<RVUColor> color = stop->color();
        // A stop without a colour is painted clear rather than skipped, which keeps colours and
        // locations paired by index.
        colors.push_back(color ? color->gfColor() : GFColor::clear());
        locations.push_back(stop->fraction());
    }
    Ref<GFGradient> gradient = GFGradient::makeWithColors(colors, locations);
    if (!gradient) return;
    // Maps fractions to the rect: with origin (10, 20) and size 200 by 100, (0.5, 0.5) becomes
    // (110, 70).
    auto at = [&](GFPoint f) { return GFPoint{rect.origin.x + f.x * rect.size.width, rect.origin.y + f.y * rect.size.height}; };
    // Saving starts after the last early return, so each save meets its restore and the clip does
    // not leak into later drawing.
    context->saveGState();
    context->clipToRect(rect);
    const uint32_t extend = 3;  // past both ends, as the fill covers the whole rect
    // The radius is a fraction of the longer side, so 0.5 in a 200 by 100 rect is 100. One factor
    // for both directions keeps the circle round.
    if (_type == 0) context->drawLinearGradient(*gradient, at(_geometry.start), at(_geometry.end), extend);
    else context->drawRadialGradient(*gradient, at(_geometry.focus), 0, at(_geometry.center),
                                     _geometry.radius * std::max(rect.size.width, rect.size.height), extend);
    context->restoreGState();
}
