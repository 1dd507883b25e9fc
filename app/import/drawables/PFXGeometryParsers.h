#pragma once
// The small parsers of drawable markup: SVG path data, SVG matrices, CSS
// transform lists and the affine-geometry values of widget markup. Their input
// comes from books, so each is bounded in what it reads and never hands a drawable
// a transform that is not finite or cannot be inverted.

#include "app/import/css/PFSPair.h"
#include "platform/core/OBObject.h"
#include "platform/draw/GFAffineTransform.h"
#include "platform/draw/GFGeometry.h"

#include <cstddef>

class PFXHtmlReaderState;
class RVDBezierPath;
class RVDInfoGeometry;

// Path segments read from one `d` attribute at most; past it the path ends.
inline constexpr size_t PFXMaxSVGPathSegments = 1'000'000;

// `M`, `L`, `C` (with implicit repetition after `L` and `C`), `Z` and `z`. Null for null or
// empty data. A number that does not scan or is not finite ends the path there; other
// commands are skipped up to the next command letter.
Ref<RVDBezierPath> PFXBezierPathFromSVGPathString(const char* data);

// "matrix(a,b,c,d,tx,ty)"; the identity for anything else, and for a matrix that is not
// finite or cannot be inverted.
GFAffineTransform PFXAffineTransformFromSVGMatrixString(const char* text);

// The CSS functions "matrix(", "translate(", "rotate(" and "scale(" applied about the
// rectangle's centre, the rightmost first; a function with the wrong number of
// arguments is skipped. The identity when the whole is not finite or not invertible.
GFAffineTransform PFXAffineTransformFromCSSTransformList(const PFSValueListRef& values,
                                                         const PFXHtmlReaderState* state, GFRect rect);

// "affineGeometry(width, height, a, b, c, d, tx, ty)": a geometry of that size with the
// transform appended. Numbers that do not scan (or are not finite) stay 0, a size is
// never negative, and a transform that cannot be inverted counts as the identity.
// Null for null.
Ref<RVDInfoGeometry> PFXGeometryFromAffineGeometryString(const char* text);

// The geometry that a transform makes of bounds: the transformed edges' lengths as the
// size, the transformed centre as the centre, and the transform's rotation.
Ref<RVDInfoGeometry> PFXInfoGeometryWithTransformAppliedToBounds(GFAffineTransform transform, GFRect bounds);
