#pragma once
// How body text flows around a drawable: on which sides (the type), towards
// which side when only one is taken (the direction), around the outline or
// its box (the fit), and how far it keeps away (the margin). Immutable.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

#include <cstdint>

class OBRegistry;

class RVDExteriorTextWrap : public OBObject {
public:
    // The text wrapper's types: no wrap, both sides, above and below only, the larger side.
    enum Type : int32_t { RVDWrapTypeNone = 0, RVDWrapTypeAround = 1, RVDWrapTypeTopAndBottom = 2, RVDWrapTypeLargest = 3 };
    enum Direction : int32_t { RVDWrapDirectionBoth = 0, RVDWrapDirectionLeft = 1, RVDWrapDirectionRight = 2 };
    enum Fit : int32_t { RVDWrapFitBoundingBox = 0, RVDWrapFitContour = 1 };
    // Margins past this are taken as it: a book's number must not push text off every page.
    static constexpr GFFloat kMaxMargin = 1000;

    // "initWithType:direction:fitType:margin:"; unknown values become the defaults
    // (around, both, box) and a margin that is negative or not a number becomes 0.
    static Ref<RVDExteriorTextWrap> makeWithType_direction_fitType_margin(int32_t type, int32_t direction,
                                                                          int32_t fit, GFFloat margin);
    static Ref<RVDExteriorTextWrap> make() { return makeWithType_direction_fitType_margin(1, 0, 0, 0); }
    // The same, for a wrap a book's HTML flow gives (text flows as the page's CSS floats it).
    static Ref<RVDExteriorTextWrap> makeHTMLWrapWithType_direction_fitType_margin(int32_t type, int32_t direction,
                                                                                  int32_t fit, GFFloat margin);

    int32_t type() const noexcept { return _type; }            // "type"
    int32_t direction() const noexcept { return _direction; }  // "direction"
    int32_t fitType() const noexcept { return _fit; }          // "fitType"
    GFFloat margin() const noexcept { return _margin; }        // "margin"
    bool isHTMLWrap() const noexcept { return _htmlWrap; }     // "isHTMLWrap"

    bool isEqual(const OBObject* other) const override;
    size_t hash() const override;
    static void obRegister(OBRegistry&);

private:
    RVDExteriorTextWrap(int32_t t, int32_t d, int32_t f, GFFloat m) : _type(t), _direction(d), _fit(f), _margin(m) {}
    int32_t _type, _direction, _fit;
    GFFloat _margin;
    bool _htmlWrap = false;
};
