#pragma once
// A timing curve: a cubic Bézier from (0, 0) to (1, 1) through two control
// points, mapping an animation's elapsed fraction to its progress.

#include "platform/core/OBCoding.h"
#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

#include <string_view>

class OBCoder;
class OBRegistry;

inline constexpr std::string_view UXMediaTimingFunctionLinear = "linear";
inline constexpr std::string_view UXMediaTimingFunctionEaseIn = "easeIn";
inline constexpr std::string_view UXMediaTimingFunctionEaseOut = "easeOut";
inline constexpr std::string_view UXMediaTimingFunctionEaseInEaseOut = "easeInEaseOut";
inline constexpr std::string_view UXMediaTimingFunctionDefault = "default";

class UXMediaTimingFunction : public OBObject, public OBSecureCoding {
public:
    // Null for a name it does not know.
    static Ref<UXMediaTimingFunction> functionWithName(std::string_view name);
    static Ref<UXMediaTimingFunction> functionWithControlPoints(float c1x, float c1y, float c2x, float c2y);

    // Index 0 is (0, 0), 1 and 2 the control points, 3 is (1, 1).
    GFPoint controlPointAtIndex(size_t index) const;
    void getControlPointAtIndex_values(size_t index, float* values) const;
    // Progress for an elapsed fraction from 0 to 1.
    double valueAtTime(double fraction) const;

    void encodeWithCoder(OBCoder* coder) override;
    bool initWithCoder(OBCoder* coder) override;
    bool isEqual(const OBObject* other) const override;
    std::string description() const override;
    static void obRegister(OBRegistry&);

private:
    UXMediaTimingFunction(double c1x, double c1y, double c2x, double c2y) : _c1x(c1x), _c1y(c1y), _c2x(c2x), _c2y(c2y) {}
    double _c1x, _c1y, _c2x, _c2y;
};
