/*
 * Builds strokes, decides whether they would leave a mark and works out how far they reach beyond
 * their path. The factories funnel into the one that takes a pattern, which brings the numbers
 * into range and makes sure there is a pattern; isNullStroke and outset depend on both.
 */
#include "RVDStroke.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvutility/RVUColor.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(RVDStroke);

// The base is default-constructed, not copied, so the new object doesn't take over the base state
// of the one it starts from. Colour and pattern are shared through their references.
RVDStroke::RVDStroke(const RVDStroke& line)
    : OBObject(), _color(line._color), _width(line._width), _pattern(line._pattern), _cap(line._cap), _join(line._join),
      _miterLimit(line._miterLimit) {}
RVDStroke::~RVDStroke() = default;

Ref<RVDStroke> RVDStroke::strokeWithColor_width(RVUColor* color, double width) {
    return strokeWithColor_width_cap_join_pattern(color, width, 0, 0, RVDStrokePattern::solidPattern().get());
}

Ref<RVDStroke> RVDStroke::strokeWithColor_width_cap_join_pattern(RVUColor* color, double width, int32_t cap, int32_t join,
                                                                 RVDStrokePattern* pattern) {
    Ref<RVDStroke> s = adopt(new RVDStroke());
    s->_color = Ref<RVUColor>(color);
    // An infinite width gives 0, not the maximum: 1500 becomes 1000, but infinity makes a null
    // stroke.
    s->_width = std::isfinite(width) && width > 0 ? std::min(width, kMaxWidth) : 0;
    s->_cap = std::clamp(cap, 0, 2);
    s->_join = std::clamp(join, 0, 2);
    s->_pattern = pattern ? Ref<RVDStrokePattern>(pattern) : RVDStrokePattern::solidPattern();
    return s;
}

Ref<RVDStroke> RVDStroke::strokeWithColor_width_cap_join_pattern_miterLimit(RVUColor* color, double width, int32_t cap,
                                                                            int32_t join, RVDStrokePattern* pattern,
                                                                            double miterLimit) {
    Ref<RVDStroke> s = strokeWithColor_width_cap_join_pattern(color, width, cap, join, pattern);
    // Set after the shared factory has run, which leaves the limit at 0. 250 becomes 100; -1 and
    // NaN become 0, which outset reads as 10.
    s->_miterLimit = std::isfinite(miterLimit) ? std::clamp(miterLimit, 0.0, kMaxMiterLimit) : 0;
    return s;
}

Ref<RVDStroke> RVDStroke::emptyStroke() {
    // Made on the first call and then shared by all callers, so it must not be changed.
    static const Ref<RVDStroke> empty =
        strokeWithColor_width_cap_join_pattern(nullptr, 0, 0, 0, RVDStrokePattern::emptyPattern().get());
    return empty;
}

bool RVDStroke::isNullStroke() const {
    // The pattern is read without a null check, so a stroke must have one before this is called.
    // The colour is tested before its alpha is read, and the negated comparison counts a NaN alpha
    // as invisible too.
    return _pattern->patternType() == kRVDStrokePatternEmpty || _width <= 0 || !_color || !(_color->alphaComponent() > 0);
}

double RVDStroke::outset() const {
    // With width 4, a miter join and no limit given, the reach is 2 * 10 = 20; a limit of 0.5 is
    // raised to 1 and gives 2, the same as a round or bevel join.
    if (isNullStroke()) return 0;
    // A miter can reach out to the miter limit (10 unless given) times half the width.
    return _join == 0 ? _width / 2 * (_miterLimit > 0 ? std::max(_miterLimit, 1.0) : 10) : _width / 2;
}

void RVDStroke::obRegister(OBRegistry& r) {
    r.def<RVDStroke, OBObject>("RVDStroke")
        .classMethod("emptyStroke", &RVDStroke::emptyStroke)
        .classMethod("strokeWithColor:width:", &RVDStroke::strokeWithColor_width)
        .exposed("color", &RVDStroke::color)
        .exposed("width", &RVDStroke::width)
        .exposed("pattern", &RVDStroke::pattern)
        .classMethod("strokeWithColor:width:cap:join:pattern:miterLimit:",
                     &RVDStroke::strokeWithColor_width_cap_join_pattern_miterLimit)
        .exposed("miterLimit", &RVDStroke::miterLimit)
        .exposed("isNullStroke", &RVDStroke::isNullStroke)
        // Whether drawing it leaves a mark.
        .function("shouldRender", +[](OBObject* self, OBSel) { return !static_cast<RVDStroke*>(self)->isNullStroke(); });
}
