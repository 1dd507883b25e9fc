/*
 * Turns the elapsed fraction of an animation into its progress along a cubic Bézier curve. The
 * curve is held as two control points, and the named curves are just fixed pairs of them.
 * Evaluating it means first solving the x polynomial for the curve's parameter and then reading y
 * at that parameter. This relies on both control x values lying in 0 to 1, a rule that the factory
 * keeps by clamping and the decoder by refusing.
 */
#include "platform/ui/UXMediaTimingFunction.h"

#include "platform/core/OBCoder.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXLayerArchive.h"

#include <cmath>

#include <algorithm>
#include <cmath>
#include <cstdio>

OB_REGISTERS(UXMediaTimingFunction);

Ref<UXMediaTimingFunction> UXMediaTimingFunction::functionWithName(std::string_view name) {
    if (name == UXMediaTimingFunctionLinear) return functionWithControlPoints(0, 0, 1, 1);
    if (name == UXMediaTimingFunctionEaseIn) return functionWithControlPoints(0.42f, 0, 1, 1);
    if (name == UXMediaTimingFunctionEaseOut) return functionWithControlPoints(0, 0, 0.58f, 1);
    if (name == UXMediaTimingFunctionEaseInEaseOut) return functionWithControlPoints(0.42f, 0, 0.58f, 1);
    if (name == UXMediaTimingFunctionDefault) return functionWithControlPoints(0.25f, 0.1f, 0.25f, 1);
    return nullptr;
}

// Only x is clamped, so an x of 1.5 becomes 1. The y values are kept as given, which lets a curve
// overshoot below 0 or above 1.
Ref<UXMediaTimingFunction> UXMediaTimingFunction::functionWithControlPoints(float c1x, float c1y, float c2x,
                                                                           float c2y) {
    return adopt(new UXMediaTimingFunction(std::clamp(c1x, 0.f, 1.f), c1y, std::clamp(c2x, 0.f, 1.f), c2y));
}

GFPoint UXMediaTimingFunction::controlPointAtIndex(size_t index) const {
    switch (index) {
    case 0: return {0, 0};
    case 1: return {_c1x, _c1y};
    case 2: return {_c2x, _c2y};
    default: return {1, 1};
    }
}

// Writes two floats, x then y, so the caller's array needs room for both; a null array is left
// alone.
void UXMediaTimingFunction::getControlPointAtIndex_values(size_t index, float* values) const {
    GFPoint p = controlPointAtIndex(index);
    if (values) {
        values[0] = float(p.x);
        values[1] = float(p.y);
    }
}

namespace {

// One coordinate of the curve at parameter t. The end points are 0 and 1, so the first term drops
// out and the last is plain t cubed. With t = 0.5, p1 = 0.42 and p2 = 0.58 it gives 0.1575 +
// 0.2175 + 0.125 = 0.5.
double bezier(double t, double p1, double p2) {
    double u = 1 - t;
    return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
}

// The derivative of bezier by t. It can reach zero: p1 = 1 and p2 = 0 give 0.75 - 1.5 + 0.75 = 0
// at t = 0.5.
double bezierSlope(double t, double p1, double p2) {
    double u = 1 - t;
    return 3 * u * u * p1 + 6 * u * t * (p2 - p1) + 3 * t * t * (1 - p2);
}

}  // namespace

double UXMediaTimingFunction::valueAtTime(double x) const {
    if (x <= 0) return 0;
    if (x >= 1) return 1;
    // With both control points on the diagonal, x(t) and y(t) are the same polynomial, so no
    // solving is needed.
    if (_c1x == _c1y && _c2x == _c2y) return x;  // linear
    // Newton's method on x(t), falling back to bisection where the slope vanishes.
    double t = x;
    for (int i = 0; i < 8; ++i) {
        double err = bezier(t, _c1x, _c2x) - x;
        if (std::fabs(err) < 1e-9) return bezier(t, _c1y, _c2y);
        double slope = bezierSlope(t, _c1x, _c2x);
        // Dividing by a slope this small would throw t far off, so bisection takes over.
        if (std::fabs(slope) < 1e-9) break;
        t -= err / slope;
    }
    // Also reached when eight Newton steps were not enough. With both control x values in 0 to 1,
    // x(t) never falls as t grows, so halving the interval keeps the solution between lo and hi.
    double lo = 0, hi = 1;
    t = x;
    for (int i = 0; i < 60; ++i) {
        double v = bezier(t, _c1x, _c2x);
        if (std::fabs(v - x) < 1e-10) break;
        (v < x ? lo : hi) = t;
        t = (lo + hi) / 2;
    }
    return bezier(t, _c1y, _c2y);
}

// Exact comparison of the four numbers; null or an object of another class is unequal.
bool UXMediaTimingFunction::isEqual(const OBObject* other) const {
    auto* o = dynamic_cast<const UXMediaTimingFunction*>(other);
    return o && o->_c1x == _c1x && o->_c1y == _c1y && o->_c2x == _c2x && o->_c2y == _c2y;
}

std::string UXMediaTimingFunction::description() const {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "<UXMediaTimingFunction (%g, %g) (%g, %g)>", _c1x, _c1y, _c2x, _c2y);
    return buffer;
}

void UXMediaTimingFunction::encodeWithCoder(OBCoder* coder) {
    // The order c1x, c1y, c2x, c2y is the stored format, and initWithCoder reads the numbers back
    // by position.
    coder->encodeObject_forKey(OBValue(OBArray{OBValue(_c1x), OBValue(_c1y), OBValue(_c2x), OBValue(_c2y)}), "controlPoints");
}

bool UXMediaTimingFunction::initWithCoder(OBCoder* coder) {
    OBValue points = coder->decodeObjectOfClasses_forKey({"OBArray", "OBNumber"}, "controlPoints");
    if (!points.isArray() || points.array().size() != 4) return UXLayerArchive::fail(coder, "a timing function needs four numbers");
    double* fields[4] = {&_c1x, &_c1y, &_c2x, &_c2y};
    for (size_t i = 0; i < 4; ++i) {
        const OBValue& v = points.array()[i];
        // The x of both control points stays in 0…1, so the curve is a function of time.
        double d = v.isNumber() ? v.doubleValue() : NAN;
        // A value that is not a number was turned into NaN and fails the finite test here. Indexes
        // 0 and 2 are the x values; y may be any finite number.
        if (!std::isfinite(d) || ((i == 0 || i == 2) && (d < 0 || d > 1)))
            return UXLayerArchive::fail(coder, "a timing function's control point is out of range");
        *fields[i] = d;
    }
    return true;
}

void UXMediaTimingFunction::obRegister(OBRegistry& r) {
    // The factory starts from a linear curve, since the constructor needs four numbers;
    // initWithCoder then replaces them.
    r.def<UXMediaTimingFunction, OBObject>("UXMediaTimingFunction")
        .factory([] { return Ref<OBObject>(functionWithControlPoints(0, 0, 1, 1)); })
        .adopts("OBSecureCoding")
        .exposed("encodeWithCoder:", &UXMediaTimingFunction::encodeWithCoder)
        .exposed("initWithCoder:", &UXMediaTimingFunction::initWithCoder)
        .classMethod("supportsSecureCoding", &UXMediaTimingFunction::supportsSecureCoding)
        .classMethod("functionWithName:", &UXMediaTimingFunction::functionWithName)
        .classMethod("functionWithControlPoints::::", &UXMediaTimingFunction::functionWithControlPoints)
        .exposed("getControlPointAtIndex:values:", &UXMediaTimingFunction::getControlPointAtIndex_values);
}
