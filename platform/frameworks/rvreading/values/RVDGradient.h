#pragma once
// A fill that runs through colours: linear (along the shape) or radial (from its
// middle). The stops are kept in order of their fractions; a book's list is
// bounded, and fewer than two stops make no gradient.

#include "platform/frameworks/rvreading/values/RVDFill.h"
#include "platform/frameworks/rvreading/values/RVDGradientGeometry.h"
#include "platform/frameworks/rvreading/values/RVDGradientStop.h"

#include <vector>

class GFContext;

enum RVDGradientType : uint64_t { RVDGradientTypeLinear = 0, RVDGradientTypeRadial = 1 };

class RVDGradient : public RVDFill {
public:
    static constexpr size_t kMaxStops = 256;

    // "gradientWithStops:type:"; null with fewer than two stops, more than kMaxStops or an unknown type.
    static Ref<RVDGradient> gradientWithStops_type(std::vector<Ref<RVDGradientStop>> stops, uint64_t type);
    // The same with where it runs (held in range); the factory above gives the plain geometry.
    static Ref<RVDGradient> gradientWithStops_type_geometry(std::vector<Ref<RVDGradientStop>> stops, uint64_t type,
                                                            const RVDGradientGeometry& geometry);
    // "linearGradientWithStartColor:endColor:"
    static Ref<RVDGradient> linearGradientWithStartColor_endColor(RVUColor* start, RVUColor* end);
    ~RVDGradient() override;

    const std::vector<Ref<RVDGradientStop>>& gradientStops() const noexcept { return _stops; }  // "gradientStops"
    uint64_t gradientType() const noexcept { return _type; }                                     // "gradientType"
    const RVDGradientGeometry& geometry() const noexcept { return _geometry; }
    int32_t fillType() const override { return RVDFillTypeGradient; }
    // The first stop's colour.
    Ref<RVUColor> referenceColor() const override;
    // "paintRect:inContext:": fills the rect with the gradient, its geometry taken in fractions of the rect
    // (type 0 linear from start to end, otherwise radial from the focus out to the circle); nothing for an
    // empty or non-finite rect, or without a context.
    void paintRect_inContext(GFRect rect, GFContext* context) const;
    bool isEqual(const OBObject* other) const override;

    static void obRegister(OBRegistry&);

protected:
    RVDGradient(std::vector<Ref<RVDGradientStop>> stops, uint64_t type);
    // The stops sorted by fraction, or empty when they cannot make a gradient.
    static std::vector<Ref<RVDGradientStop>> orderedStops(std::vector<Ref<RVDGradientStop>> stops, uint64_t type);
    bool hasEqualStops(const RVDGradient& other) const;
    // The mutable kinds move where they run; the geometry is held in range.
    void setGeometry(const RVDGradientGeometry& geometry) { _geometry = RVDGradientGeometry::heldInRange(geometry); }

private:
    std::vector<Ref<RVDGradientStop>> _stops;
    uint64_t _type;
    RVDGradientGeometry _geometry;
};
