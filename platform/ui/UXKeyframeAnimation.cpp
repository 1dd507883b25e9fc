/*
 * Works out an animated value at a progress from 0 to 1, either from a list of values with key
 * times or from a point travelling along a path. applyToPresentation() reads the layer's present
 * value, passes it to valueAtProgress() as the underlying one, and writes the result back. For a
 * list, placedKeyTimes() settles the times, the segment holding the progress is found, its timing
 * function bends the fraction, and the two ends are blended straight or by cubicValue(). The rest
 * copies the animation and moves it through an archive.
 */
#include "platform/ui/UXKeyframeAnimation.h"

#include "platform/core/OBBoxing.h"
#include "platform/core/OBCoder.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXLayerArchive.h"
#include "platform/draw/GFPath.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXValueInterpolation.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(UXKeyframeAnimation);

Ref<UXKeyframeAnimation> UXKeyframeAnimation::animationWithKeyPath(std::string keyPath) {
    Ref<UXKeyframeAnimation> a = adopt(new UXKeyframeAnimation());
    a->setKeyPath(std::move(keyPath));
    return a;
}

// Takes a copy, so changes the caller later makes to its own path do not reach the animation.
void UXKeyframeAnimation::setPath(Ref<GFPath> path) { _path = path ? path->copy() : nullptr; }

// The given key times when there is one per value, each a number within 0…1 and none
// below the one before; otherwise even spacing (a discrete list steps at k / n).
std::vector<double> UXKeyframeAnimation::placedKeyTimes(size_t count, bool discrete) const {
    std::vector<double> times;
    if (_keyTimes.size() == count) {
        for (const OBValue& v : _keyTimes) {
            // NAN fails both range tests below, so an entry that is not a number is turned down
            // along with one out of range.
            double t = v.isNumber() ? v.doubleValue() : NAN;
            if (!(t >= 0 && t <= 1) || (!times.empty() && t < times.back())) {
                // One bad entry discards the whole list, and the even spacing below is used
                // instead.
                times.clear();
                break;
            }
            times.push_back(t);
        }
        if (!times.empty()) return times;
    }
    // Three values get 0, 0.5 and 1 when blended, but 0, 1/3 and 2/3 when discrete, which gives
    // the last value a share of the time as well. The max keeps a single value from dividing by
    // zero.
    size_t steps = discrete ? count : std::max<size_t>(count - 1, 1);
    for (size_t i = 0; i < count; ++i) times.push_back(double(i) / double(steps));
    return times;
}

// There is one function for each gap between values, not for each value. A gap without one runs at
// an even pace.
double UXKeyframeAnimation::segmentProgress(size_t segment, double fraction) const {
    if (segment < _timingFunctions.size() && _timingFunctions[segment])
        return _timingFunctions[segment]->valueAtTime(fraction);
    return fraction;
}

// The curve through the values that passes each at its key time with the slope its neighbours give (ends
// take the slope toward their one neighbour), made of interpolations alone so every kind that interpolates
// follows it. Knots are the key times; a missing or repeated neighbour stands one segment away.
OBValue UXKeyframeAnimation::cubicValue(const std::vector<double>& times, size_t i, double fraction) const {
    const size_t last = _values.size() - 1;
    const double t1 = times[i], t2 = times[i + 1], span = t2 - t1;
    const OBValue& p1 = _values[i];
    const OBValue& p2 = _values[i + 1];
    const bool before = i > 0 && times[i - 1] < t1, after = i + 1 < last && times[i + 2] > t2;
    const OBValue& p0 = before ? _values[i - 1] : p1;
    const OBValue& p3 = after ? _values[i + 2] : p2;
    const double t0 = before ? times[i - 1] : t1 - span, t3 = after ? times[i + 2] : t2 + span;
    const double t = t1 + fraction * span;
    auto along = [t](const OBValue& a, const OBValue& b, double from, double to) {
        return UXInterpolateValues(a, b, (t - from) / (to - from));
    };
    // Three straight lines are blended in pairs, then once more. With values 0, 10, 0 at times 0,
    // 0.5, 1 and plain numbers, halfway through the first segment a1, a2, a3 are 0, 5, 15, the
    // pairs give 3.75 and 7.5, and the result is 5.625 where a straight blend gives 5. The factor
    // for a3 is -0.5 there, so the interpolation must also work outside 0…1.
    const OBValue a1 = along(p0, p1, t0, t1), a2 = along(p1, p2, t1, t2), a3 = along(p2, p3, t2, t3);
    return along(along(a1, a2, t0, t2), along(a2, a3, t1, t3), t1, t2);
}

OBValue UXKeyframeAnimation::valueAlongPath(double progress) const {
    std::vector<GFPoint> points;
    for (const auto& polygon : _path->flattened()) {
        points.insert(points.end(), polygon.points.begin(), polygon.points.end());
        // A closed polygon needs its first point again at the end, or the closing side would not
        // be travelled.
        if (polygon.closed && !polygon.points.empty()) points.push_back(polygon.points.front());
    }
    if (points.empty()) return {};
    std::vector<double> lengths{0};
    for (size_t i = 1; i < points.size(); ++i)
        lengths.push_back(lengths.back() + std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y));
    // Progress is measured by length, so the speed is even whatever the number of points. For
    // (0,0), (3,0), (3,4) the lengths are 0, 3, 7; progress 0.5 is 3.5 along, an eighth into the
    // second side, at (3, 0.5).
    double at = std::clamp(progress, 0.0, 1.0) * lengths.back();
    size_t i = size_t(std::upper_bound(lengths.begin(), lengths.end(), at) - lengths.begin());
    // At the full length no entry is greater, so the search runs off the end and the last point is
    // the answer. Otherwise i is at least 1, because the first length is 0.
    if (i >= points.size()) return obBox(points.back());
    double span = lengths[i] - lengths[i - 1];
    double f = span > 0 ? (at - lengths[i - 1]) / span : 0;
    GFPoint a = points[i - 1], b = points[i];
    return obBox(GFPoint{a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f});
}

OBValue UXKeyframeAnimation::valueAtProgress(double progress, const OBValue& underlying) const {
    OBValue value;
    // A path that is not empty takes precedence over the values. With neither, the underlying
    // value is returned untouched, even for an additive animation.
    if (_path && !_path->isEmpty()) {
        value = valueAlongPath(progress);
    } else if (_values.empty()) {
        return underlying;
    } else if (_values.size() == 1) {
        value = _values.front();
    } else {
        bool discrete = _calculationMode == UXAnimationDiscrete;
        std::vector<double> times = placedKeyTimes(_values.size(), discrete);
        double p = std::clamp(progress, 0.0, 1.0);
        // The last value whose key time has come.
        size_t i = size_t(std::upper_bound(times.begin(), times.end(), p) - times.begin());
        i = i == 0 ? 0 : i - 1;
        // From the last key time on there is no next value to blend toward, so the last one holds.
        if (discrete || i + 1 >= _values.size()) {
            value = _values[i];
        } else {
            double span = times[i + 1] - times[i];
            double f = span > 0 ? (p - times[i]) / span : 1;
            if (span > 0 && _calculationMode == UXAnimationCubic)
                value = cubicValue(times, i, segmentProgress(i, f));
            else
                value = UXInterpolateValues(_values[i], _values[i + 1], segmentProgress(i, f));
        }
    }
    return isAdditive() ? UXAddValues(underlying, value) : value;
}

void UXKeyframeAnimation::applyToPresentation(UXLayer* presentation, double progress) const {
    if (!presentation || keyPath().empty()) return;
    OBValue underlying = presentation->valueForAnimationKeyPath(keyPath());
    OBValue value = valueAtProgress(progress, underlying);
    // A null result, such as that of a path without points, leaves the layer's value as it was.
    if (!value.isNull()) presentation->setPresentationValueForKeyPath(keyPath(), value);
}

Ref<UXAnimation> UXKeyframeAnimation::copy() const {
    Ref<UXKeyframeAnimation> c = adopt(new UXKeyframeAnimation());
    copyPropertyTo(*c);
    c->_values = _values;
    c->_keyTimes = _keyTimes;
    c->_timingFunctions = _timingFunctions;
    c->_calculationMode = _calculationMode;
    // The path object is shared by both animations, not copied again; setPath() puts a new object
    // in place and does not alter this one.
    c->_path = _path;
    return c;
}

void UXKeyframeAnimation::encodeWithCoder(OBCoder* coder) {
    UXPropertyAnimation::encodeWithCoder(coder);
    // Empty lists are left out of the archive. Reading them back gives null, which initWithCoder()
    // accepts and skips.
    if (!_values.empty()) coder->encodeObject_forKey(UXLayerArchive::encodableValue(OBValue(_values)), "values");
    if (!_keyTimes.empty()) coder->encodeObject_forKey(OBValue(_keyTimes), "keyTimes");
    OBArray functions;
    for (const auto& f : _timingFunctions) functions.push_back(OBValue(f));
    if (!functions.empty()) coder->encodeObject_forKey(OBValue(std::move(functions)), "timingFunctions");
    coder->encodeObject_forKey(OBValue(_calculationMode), "calculationMode");
    if (_path) coder->encodeObject_forKey(UXLayerArchive::encodableValue(OBValue(_path)), "path");
}

bool UXKeyframeAnimation::initWithCoder(OBCoder* coder) {
    if (!UXPropertyAnimation::initWithCoder(coder)) return false;
    OBValue values = UXLayerArchive::decodeValue(coder, "values"), times = UXLayerArchive::decodeValue(coder, "keyTimes");
    OBValue functions = UXLayerArchive::decodeValue(coder, "timingFunctions");
    // Null means the key was absent and is fine; something present that is not a list fails the
    // whole decoding.
    for (const OBValue* list : {&values, &times, &functions})
        if (!list->isNull() && !list->isArray()) return UXLayerArchive::fail(coder, "a keyframe list is not a list");
    if (values.isArray()) _values = values.array();
    if (times.isArray()) _keyTimes = times.array();
    // Each entry must be a timing function. Dropping a wrong one would shift the later functions
    // onto other segments.
    for (const OBValue& f : functions.isArray() ? functions.array() : OBArray()) {
        Ref<UXMediaTimingFunction> function = f.objectAs<UXMediaTimingFunction>();
        if (!function) return UXLayerArchive::fail(coder, "a timing function is not one");
        _timingFunctions.push_back(function);
    }
    // An absent mode, or one that is not a string, keeps the mode the object already has.
    if (OBValue mode = UXLayerArchive::decodeValue(coder, "calculationMode"); mode.isString()) _calculationMode = mode.stringValue();
    OBValue path = UXLayerArchive::decodeValue(coder, "path");
    // The assignment inside the test stores the path and checks its type in one step; it is
    // reached only when something was archived.
    if (!path.isNull() && !(_path = path.objectAs<GFPath>())) return UXLayerArchive::fail(coder, "a path is not one");
    return true;
}

void UXKeyframeAnimation::obRegister(OBRegistry& r) {
    r.def<UXKeyframeAnimation, UXPropertyAnimation>("UXKeyframeAnimation")
        .classMethod("animationWithKeyPath:", &UXKeyframeAnimation::animationWithKeyPath)
        .property("values", &UXKeyframeAnimation::values, &UXKeyframeAnimation::setValues)
        .property("keyTimes", &UXKeyframeAnimation::keyTimes, &UXKeyframeAnimation::setKeyTimes)
        .property("calculationMode", &UXKeyframeAnimation::calculationMode, &UXKeyframeAnimation::setCalculationMode)
        .property("path", &UXKeyframeAnimation::path, &UXKeyframeAnimation::setPath);
}
