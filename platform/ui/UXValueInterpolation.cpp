/*
 * Works out the value between, the sum and the difference of two boxed values. Each entry point
 * tests the kinds in turn, numbers first, then structures whose type encodings match, and unboxes
 * them only once the kind is known. UXInterpolateValues goes on to arrays, filters, paths and
 * colours, calling itself for array elements. A pair that fits no case drops through to the last
 * return, so the order of the tests matters. No state is kept between calls.
 */
#include "platform/ui/UXValueInterpolation.h"

#include "platform/core/OBBoxing.h"
#include "platform/draw/GFAffineTransform.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFPath.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXLayerFilter.h"
#include "platform/ui/UXTransform3D.h"

#include <cmath>
#include <numbers>

namespace {

// Tells whether v holds a T by comparing type encodings. It has to be true before structAs<T> is
// used, which is why the callers below test it first.
template <class T>
bool is(const OBValue& v) {
    return v.isStruct() && v.typeEncoding() == OBStructEncoding<T>::value;
}

// The base of the other overloads. f is not clamped, so an overshooting curve carries on past b:
// mix(10, 20, 1.2) gives 22, and mix(10, 20, -0.1) gives 9.
double mix(double a, double b, double f) { return a + (b - a) * f; }

GFPoint mix(GFPoint a, GFPoint b, double f) { return {mix(a.x, b.x, f), mix(a.y, b.y, f)}; }
GFSize mix(GFSize a, GFSize b, double f) { return {mix(a.width, b.width, f), mix(a.height, b.height, f)}; }
GFRect mix(GFRect a, GFRect b, double f) { return {mix(a.origin, b.origin, f), mix(a.size, b.size, f)}; }
GFEdgeInsets mix(GFEdgeInsets a, GFEdgeInsets b, double f) {
    return {mix(a.top, b.top, f), mix(a.left, b.left, f), mix(a.bottom, b.bottom, f), mix(a.right, b.right, f)};
}

// Turns the shorter way round. std::remainder brings the difference into -π to π, so going from
// 170° to -170° is +20° rather than -340°, and the half-way angle is 180°. A difference of a whole
// turn comes out as no turn at all.
double mixAngle(double a, double b, double f) {
    double delta = std::remainder(b - a, 2 * std::numbers::pi);
    return a + delta * f;
}

// Mixes the decomposed parts instead of the matrix entries. Averaging the entries of the identity
// and a half turn would give a scale of (1 + -1) / 2 = 0 half way, and the content would vanish in
// the middle of the turn.
GFAffineTransform mix(GFAffineTransform a, GFAffineTransform b, double f) {
    UXAffineDecomposition da = UXAffineTransformDecompose(a), db = UXAffineTransformDecompose(b), d;
    d.translationX = mix(da.translationX, db.translationX, f);
    d.translationY = mix(da.translationY, db.translationY, f);
    d.scaleX = mix(da.scaleX, db.scaleX, f);
    d.scaleY = mix(da.scaleY, db.scaleY, f);
    d.rotation = mixAngle(da.rotation, db.rotation, f);
    d.shear = mix(da.shear, db.shear, f);
    return UXAffineTransformRecompose(d);
}

UXTransform3D mix(const UXTransform3D& a, const UXTransform3D& b, double f) {
    // The two-dimensional route is taken only when both ends are affine. If just one is not, both
    // are decomposed in three dimensions so that their parts match up.
    if (UXTransform3DIsAffine(a) && UXTransform3DIsAffine(b))
        return UXTransform3DMakeAffineTransform(
            mix(UXTransform3DGetAffineTransform(a), UXTransform3DGetAffineTransform(b), f));
    // By their parts, so a card turning in perspective turns rather than folds.
    UXTransform3DDecomposition da = UXTransform3DDecompose(a), db = UXTransform3DDecompose(b), d;
    // Scales, translations and perspective mix as plain numbers. The three rotations go through
    // mixAngle, each taking its own shorter way.
    d.scaleX = mix(da.scaleX, db.scaleX, f);
    d.scaleY = mix(da.scaleY, db.scaleY, f);
    d.scaleZ = mix(da.scaleZ, db.scaleZ, f);
    d.rotationX = mixAngle(da.rotationX, db.rotationX, f);
    d.rotationY = mixAngle(da.rotationY, db.rotationY, f);
    d.rotationZ = mixAngle(da.rotationZ, db.rotationZ, f);
    d.translationX = mix(da.translationX, db.translationX, f);
    d.translationY = mix(da.translationY, db.translationY, f);
    d.translationZ = mix(da.translationZ, db.translationZ, f);
    d.perspective = mix(da.perspective, db.perspective, f);
    return UXTransform3DRecompose(d);
}

// Brings both colour classes down to GFColor so that one piece of code can mix them. The result is
// null when v holds neither, which the caller reads as a missing colour.
Ref<GFColor> colorOf(const OBValue& v) {
    if (auto c = v.objectAs<UXColor>()) return c->gfColor();
    return v.objectAs<GFColor>();
}

// Point by point when both have the same elements; null otherwise.
Ref<GFPath> mixPaths(const GFPath& a, const GFPath& b, double f) {
    const auto& ea = a.elements();
    const auto& eb = b.elements();
    // Paths with different element counts have no point to point match, so the caller gets null
    // and falls back to switching.
    if (ea.size() != eb.size()) return nullptr;
    Ref<GFPath> out = GFPath::make();
    for (size_t i = 0; i < ea.size(); ++i) {
        // Types are compared while the new path is being built. On a mismatch the part built so
        // far is simply dropped with its Ref.
        if (ea[i].type != eb[i].type) return nullptr;
        // Three points are enough for the largest element handled below, a curve that reads p[0]
        // to p[2].
        GFPoint p[3];
        for (int k = 0; k < ea[i].pointCount(); ++k) p[k] = mix(ea[i].points[k], eb[i].points[k], f);
        switch (ea[i].type) {
        case GFPathElementType::MoveToPoint: out->moveToPoint(p[0]); break;
        case GFPathElementType::AddLineToPoint: out->addLineToPoint(p[0]); break;
        case GFPathElementType::AddQuadCurveToPoint: out->addQuadCurveToPoint(p[0], p[1]); break;
        case GFPathElementType::AddCurveToPoint: out->addCurveToPoint(p[0], p[1], p[2]); break;
        case GFPathElementType::CloseSubpath: out->closeSubpath(); break;
        }
    }
    return out;
}

// T picks the mix overload. Both values must already be known to hold a T; the caller makes sure
// by comparing the encodings of a and b and then testing a.
template <class T>
OBValue mixStruct(const OBValue& a, const OBValue& b, double f) {
    return obBox(mix(a.structAs<T>(), b.structAs<T>(), f));
}

}  // namespace

OBValue UXInterpolateValues(const OBValue& a, const OBValue& b, double f) {
    if (a.isNumber() && b.isNumber()) return OBValue(mix(a.doubleValue(), b.doubleValue(), f));
    // Since the encodings are equal, testing a alone settles the type of b as well. A structure
    // that is not listed here falls through to the switch at the end.
    if (a.isStruct() && b.isStruct() && a.typeEncoding() == b.typeEncoding()) {
        if (is<GFPoint>(a)) return mixStruct<GFPoint>(a, b, f);
        if (is<GFSize>(a)) return mixStruct<GFSize>(a, b, f);
        if (is<GFRect>(a)) return mixStruct<GFRect>(a, b, f);
        if (is<GFEdgeInsets>(a)) return mixStruct<GFEdgeInsets>(a, b, f);
        if (is<GFAffineTransform>(a)) return mixStruct<GFAffineTransform>(a, b, f);
        if (is<UXTransform3D>(a)) return mixStruct<UXTransform3D>(a, b, f);
    }
    // Arrays of different lengths are not mixed and end at the switch as wholes. With equal
    // lengths each pair picks its own case, so one element can fade while its neighbour switches
    // at the half-way point.
    if (a.isArray() && b.isArray() && a.array().size() == b.array().size()) {
        // Element by element (gradient colours and locations, filter lists).
        OBArray out;
        for (size_t i = 0; i < a.array().size(); ++i)
            out.push_back(UXInterpolateValues(a.array()[i], b.array()[i], f));
        return OBValue(std::move(out));
    }
    Ref<UXLayerFilter> fa = a.objectAs<UXLayerFilter>(), fb = b.objectAs<UXLayerFilter>();
    if (fa && fb) return OBValue(fa->interpolatedTo(*fb, f));
    // When mixPaths returns null the code carries on downwards. A path is not a colour either, so
    // the pair reaches the final switch.
    Ref<GFPath> pa = a.objectAs<GFPath>(), pb = b.objectAs<GFPath>();
    if (pa && pb)
        if (Ref<GFPath> mixed = mixPaths(*pa, *pb, f)) return OBValue(mixed);
    Ref<GFColor> ca = colorOf(a), cb = colorOf(b);
    // One colour is enough to get here. From nothing to opaque red at f = 0.25 the ends are (1, 0,
    // 0, 0) and (1, 0, 0, 1), which gives red at alpha 0.25 with no dark tinge.
    if (ca || cb) {
        // A missing colour is clear of the other's hue, so a fade from none fades in.
        GFRGBA x = ca ? ca->rgba() : GFRGBA{cb->rgba().red, cb->rgba().green, cb->rgba().blue, 0};
        // If cb is missing then ca is present, so x already holds its components and can lend them
        // to y.
        GFRGBA y = cb ? cb->rgba() : GFRGBA{x.red, x.green, x.blue, 0};
        Ref<GFColor> mixed = GFColor::makeRGB(mix(x.red, y.red, f), mix(x.green, y.green, f),
                                              mix(x.blue, y.blue, f), mix(x.alpha, y.alpha, f));
        // The result is a UXColor if either end was one, and a bare GFColor otherwise.
        bool toolkit = a.objectAs<UXColor>() || b.objectAs<UXColor>();
        return toolkit ? OBValue(UXColor::colorWithGFColor(mixed)) : OBValue(mixed);
    }
    // At exactly 0.5 the answer is already b. An f below 0 stays at a and one above 1 stays at b.
    return f < 0.5 ? a : b;
}

OBValue UXAddValues(const OBValue& a, const OBValue& b) {
    if (a.isNumber() && b.isNumber()) return OBValue(a.doubleValue() + b.doubleValue());
    if (a.isStruct() && b.isStruct() && a.typeEncoding() == b.typeEncoding()) {
        if (is<GFPoint>(a)) {
            GFPoint p = a.structAs<GFPoint>(), q = b.structAs<GFPoint>();
            return obBox(GFPoint{p.x + q.x, p.y + q.y});
        }
        if (is<GFSize>(a)) {
            GFSize p = a.structAs<GFSize>(), q = b.structAs<GFSize>();
            return obBox(GFSize{p.width + q.width, p.height + q.height});
        }
        // Origins and sizes both add: (10, 10, 100, 50) plus (5, 0, 20, 0) is (15, 10, 120, 50).
        if (is<GFRect>(a)) {
            GFRect p = a.structAs<GFRect>(), q = b.structAs<GFRect>();
            return obBox(GFRectMake(p.origin.x + q.origin.x, p.origin.y + q.origin.y, p.size.width + q.size.width,
                                    p.size.height + q.size.height));
        }
        // Transforms are added by concatenation, a first and then b. The identity therefore adds
        // nothing, and translations of 10 and 5 make 15. The order of the operands matters as soon
        // as rotation or scale is involved.
        if (is<UXTransform3D>(a)) return obBox(UXTransform3DConcat(a.structAs<UXTransform3D>(), b.structAs<UXTransform3D>()));
        if (is<GFAffineTransform>(a))
            return obBox(GFAffineTransformConcat(a.structAs<GFAffineTransform>(), b.structAs<GFAffineTransform>()));
    }
    return b;
}

// The counterpart of UXAddValues. For the kinds listed here, adding b back to the result gives a
// again, apart from rounding and provided a transform b has an inverse.
OBValue UXSubtractValues(const OBValue& a, const OBValue& b) {
    if (a.isNumber() && b.isNumber()) return OBValue(a.doubleValue() - b.doubleValue());
    if (a.isStruct() && b.isStruct() && a.typeEncoding() == b.typeEncoding()) {
        if (is<GFPoint>(a)) {
            GFPoint p = a.structAs<GFPoint>(), q = b.structAs<GFPoint>();
            return obBox(GFPoint{p.x - q.x, p.y - q.y});
        }
        if (is<GFSize>(a)) {
            GFSize p = a.structAs<GFSize>(), q = b.structAs<GFSize>();
            return obBox(GFSize{p.width - q.width, p.height - q.height});
        }
        if (is<GFRect>(a)) {
            GFRect p = a.structAs<GFRect>(), q = b.structAs<GFRect>();
            return obBox(GFRectMake(p.origin.x - q.origin.x, p.origin.y - q.origin.y, p.size.width - q.size.width,
                                    p.size.height - q.size.height));
        }
        // Concatenates a with the inverse of b. Concatenating b afterwards cancels the inverse,
        // which is what makes this undo the addition above.
        if (is<UXTransform3D>(a))
            return obBox(UXTransform3DConcat(a.structAs<UXTransform3D>(), UXTransform3DInvert(b.structAs<UXTransform3D>())));
        if (is<GFAffineTransform>(a))
            return obBox(GFAffineTransformConcat(a.structAs<GFAffineTransform>(),
                                                 GFAffineTransformInvert(b.structAs<GFAffineTransform>())));
    }
    return a;
}
