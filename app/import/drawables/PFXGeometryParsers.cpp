/*
 * Turns strings and token lists from drawable markup into bezier paths, affine transforms and
 * geometries. Path data runs through a scanner that appends to a single path until the data ends
 * or a stop flag is set. The matrix, transform-list and affine-geometry readers share one last
 * check, which swaps a transform that is not finite or not invertible for the identity. The
 * affine-geometry reader then passes its size and checked transform to the function that derives
 * position, size and angle.
 */
#include "app/import/drawables/PFXGeometryParsers.h"

#include "app/import/css/PFSCssLexer.h"
#include "app/import/styles/PFXStyleUtilities.h"
#include "platform/frameworks/rvreading/infos/RVDBezierPath.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <string>

namespace {

bool isFinite(GFAffineTransform t) {
    return std::isfinite(t.a) && std::isfinite(t.b) && std::isfinite(t.c) && std::isfinite(t.d) &&
           std::isfinite(t.tx) && std::isfinite(t.ty);
}

// Finiteness is tested first, so the inverse test sees only finite components. For
// "matrix(1,2,2,4,0,0)" the determinant is 1*4 - 2*2 = 0, and the identity comes back.
GFAffineTransform soundOrIdentity(GFAffineTransform t) {
    return isFinite(t) && GFAffineTransformIsInvertible(t) ? t : GFAffineTransformIdentity;
}

// Reads SVG path data one character at a time; every step moves forward, so the
// scan ends on any input.
class SvgPathScanner {
public:
    // Keeps the pointer and copies nothing: the text must end in a null character and outlive the
    // scan.
    explicit SvgPathScanner(const char* data) : _p(data) {}

    Ref<RVDBezierPath> scan() {
        _path = RVDBezierPath::make();
        while (!_stopped) {
            skipSpace();
            const char command = *_p;
            if (!command) break;
            ++_p;
            switch (command) {
                // A move takes one point and no repeats. In "M0 0 5 5 L1 1" the second pair is met
                // where a command is expected and is skipped, not drawn as a line.
                case 'M': pointCommand(1, false); break;
                case 'L': pointCommand(1, true); break;
                case 'C': pointCommand(3, true); break;
                case 'Z':
                case 'z': add([&] { return _path->closePath(); }); break;
                // The unknown character is already consumed, so progress is certain even if the
                // skip finds nothing. For "h 10 v 10 L 1 1" the skip starts after h and halts at
                // L.
                default: skipToCommand(); break;
            }
        }
        // What was appended before a stop is kept, so a broken tail costs only the tail.
        return _path;
    }

private:
    void skipSpace() {
        while (*_p && std::isspace(static_cast<unsigned char>(*_p))) ++_p;
    }
    // Accepts one comma at most; a second one is left for the number reader, which fails on it and
    // ends the path.
    void skipSeparator() {
        skipSpace();
        if (*_p == ',') ++_p;
        skipSpace();
    }
    // Commands this reader does not understand, and their numbers.
    void skipToCommand() {
        while (*_p && !std::strchr("MLCZz", *_p)) ++_p;
    }
    bool number(GFFloat& out) {
        char* end = nullptr;
        const float value = std::strtof(_p, &end);
        // Parsing as float sets the range: 1e39 turns into infinity and is refused. The comma
        // expression sets the stop flag and returns false, leaving the position and the output
        // untouched.
        if (end == _p || !std::isfinite(value)) return _stopped = true, false;
        _p = end;
        out = value;
        return true;
    }
    bool point(GFPoint& out) {
        skipSpace();
        if (!number(out.x)) return false;
        skipSeparator();
        return number(out.y);
    }
    template <class Append>
    void add(Append append) {
        // The count is tested before the append, so the segment past the limit is never added.
        // Moves and closes count too, and a false result from the path itself also stops the scan.
        if (++_segments > PFXMaxSVGPathSegments || !append()) _stopped = true;
    }
    void pointCommand(int count, bool repeats) {
        for (;;) {
            GFPoint points[3];
            for (int i = 0; i < count; ++i) {
                if (i) skipSeparator();
                // All points of a segment are read before anything is appended: "C1 2 3 4" lacks
                // its third point and adds no partial curve.
                if (!point(points[i])) return;
            }
            if (count == 1 && !repeats) add([&] { return _path->moveToPoint(points[0]); });
            else if (count == 1) add([&] { return _path->lineToPoint(points[0]); });
            else add([&] { return _path->curveToPoint_controlPoint1_controlPoint2(points[2], points[0], points[1]); });
            if (_stopped || !repeats) return;
            skipSpace();
            const unsigned char next = static_cast<unsigned char>(*_p);
            // A letter ends the repetition and goes back to the scan loop. Anything else must
            // start another point, so in "L10 0, # L5 5" the # fails to scan and the path ends at
            // 10,0.
            if (!next || std::isalpha(next)) return;
            if (next == ',') ++_p;
        }
    }

    const char* _p;
    Ref<RVDBezierPath> _path;
    size_t _segments = 0;
    // Never reset; once set, both the command loop and the repetition loop end.
    bool _stopped = false;
};

// A FUNCTION pair's name ("rotate(") and its arguments without the commas.
bool functionParts(const PFSPair& pair, std::string& name, PFSValueList& arguments) {
    if (pair.type() != PFSTokenFUNCTION || !pair.value().isArray() || pair.value().array().empty()) return false;
    const OBValue& first = pair.value().array()[0];
    if (!first.isString()) return false;
    name = first.string();
    // Dropping commas makes an index count values: "translate(10,5)" gives two arguments, not
    // three.
    for (Ref<PFSPair>& argument : pair.functionArguments())
        if (argument->type() != ',') arguments.push_back(std::move(argument));
    return true;
}

// One CSS transform function; false for an unknown name or a wrong argument count.
bool cssFunctionTransform(const std::string& name, const PFSValueList& args, const PFXHtmlReaderState* state,
                          GFAffineTransform& out) {
    // Neither lambda checks its index; the size test in each branch below must come before their
    // use.
    auto number = [&](size_t i) { return PFXStyleUtilities::doubleValue(PFXStyleUtilities::numberStringInPair(*args[i])); };
    auto length = [&](size_t i) { return PFXStyleUtilities::pointLengthInPair_readerState(*args[i], state); };
    if (name == "matrix(" && args.size() == 6) {
        // The first four components are plain numbers; the last two are lengths and go through the
        // reader state.
        out = GFAffineTransformMake(number(0), number(1), number(2), number(3), length(4), length(5));
    } else if (name == "translate(" && args.size() == 2) {
        out = GFAffineTransformMakeTranslation(length(0), length(1));
    } else if (name == "rotate(" && args.size() == 1) {
        out = GFAffineTransformMakeRotation(
            PFXStyleUtilities::angleInDegreesInPair_readerState(*args[0], state) * std::numbers::pi / 180);
    } else if (name == "scale(" && args.size() == 2) {
        out = GFAffineTransformMakeScale(number(0), number(1));
    } else {
        return false;
    }
    return true;
}

GFFloat finiteOrZero(double value) { return std::isfinite(value) ? value : 0; }

}  // namespace

Ref<RVDBezierPath> PFXBezierPathFromSVGPathString(const char* data) {
    // Empty data gives null, but data of white space alone reaches the scanner and gives a path
    // with no elements.
    if (!data || !*data) return nullptr;
    return SvgPathScanner(data).scan();
}

GFAffineTransform PFXAffineTransformFromSVGMatrixString(const char* text) {
    if (!text || !*text) return GFAffineTransformIdentity;
    double m[6] = {};
    // Spaces before a number are accepted, but the comma must follow it directly: "matrix(1 2 3 4
    // 5 6)" converts one number and gives the identity.
    if (std::sscanf(text, "matrix(%lg,%lg,%lg,%lg,%lg,%lg)", &m[0], &m[1], &m[2], &m[3], &m[4], &m[5]) != 6)
        return GFAffineTransformIdentity;
    return soundOrIdentity(GFAffineTransformMake(m[0], m[1], m[2], m[3], m[4], m[5]));
}

GFAffineTransform PFXAffineTransformFromCSSTransformList(const PFSValueListRef& values,
                                                         const PFXHtmlReaderState* state, GFRect rect) {
    const GFFloat cx = rect.origin.x + rect.size.width / 2, cy = rect.origin.y + rect.size.height / 2;
    GFAffineTransform result = GFAffineTransformMakeTranslation(cx, cy);
    if (values) {
        for (const Ref<PFSPair>& value : *values) {
            std::string name;
            PFSValueList arguments;
            GFAffineTransform function;
            // The local transform has no initial value and is read only when both calls succeed.
            if (value && functionParts(*value, name, arguments) && cssFunctionTransform(name, arguments, state, function))
                result = GFAffineTransformConcat(function, result);
        }
    }
    // Each new function is put in front of the result, so the last one listed acts first, right
    // after this move of the centre to the origin. With centre 50,25, "translate(10,5) scale(2,2)"
    // maps x to 2(x - 50) + 60 = 2x - 40.
    result = GFAffineTransformConcat(GFAffineTransformMakeTranslation(-cx, -cy), result);
    return soundOrIdentity(result);
}

Ref<RVDInfoGeometry> PFXInfoGeometryWithTransformAppliedToBounds(GFAffineTransform t, GFRect bounds) {
    const GFFloat w = bounds.size.width, h = bounds.size.height;
    // The edge (w, 0) maps to (a*w, b*w), hence the hypot. For a quarter turn (0,1,-1,0,0,0) of a
    // 100 by 50 box the size stays 100 by 50, the centre 50,25 goes to -25,50, the position is
    // -75,25 and the angle 90.
    const GFSize size{std::hypot(t.a * w, t.b * w), std::hypot(t.c * h, t.d * h)};
    const GFPoint centre = GFPointApplyAffineTransform({bounds.origin.x + w / 2, bounds.origin.y + h / 2}, t);
    const GFFloat angle = std::atan2(t.b, t.a) * 180 / std::numbers::pi;
    return RVDInfoGeometry::makeWithPosition_size_angle({centre.x - size.width / 2, centre.y - size.height / 2}, size,
                                                        angle);
}

Ref<RVDInfoGeometry> PFXGeometryFromAffineGeometryString(const char* text) {
    if (!text) return nullptr;
    double v[8] = {};
    // The count of conversions is not needed: unread slots keep their 0. "affineGeometry(200,
    // 100)" thus yields an all-zero matrix, which becomes the identity, and the size stays 200 by
    // 100.
    std::sscanf(text, "affineGeometry(%lg, %lg, %lg,%lg,%lg,%lg,%lg,%lg)", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5],
                &v[6], &v[7]);
    // Cleaning value by value, before the matrix check, keeps the rest usable: with 1,0,0,1,inf,4
    // just the x shift is lost.
    for (double& x : v) x = finiteOrZero(x);
    const GFSize size{std::max(0.0, v[0]), std::max(0.0, v[1])};
    const GFAffineTransform t = soundOrIdentity(GFAffineTransformMake(v[2], v[3], v[4], v[5], v[6], v[7]));
    return PFXInfoGeometryWithTransformAppliedToBounds(t, {{0, 0}, size});
}
