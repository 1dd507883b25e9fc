#pragma once
// A shape's outline as its style gives it (property 517): colour, width, how the
// line is laid (a pattern) and its caps and joins. Widths come from books: one
// that is not finite or not above 0 makes a null stroke, and widths are clamped
// to 1000 points.

#include "platform/core/OBObject.h"
#include "platform/frameworks/rvreading/styles/RVDStrokePattern.h"

class OBRegistry;
class RVUColor;

class RVDStroke : public OBObject {
public:
    static constexpr double kMaxWidth = 1000;

    static Ref<RVDStroke> strokeWithColor_width(RVUColor* color, double width);  // solid, butt caps, miter joins
    static Ref<RVDStroke> strokeWithColor_width_cap_join_pattern(RVUColor* color, double width, int32_t cap, int32_t join,
                                                                 RVDStrokePattern* pattern);
    // "strokeWithColor:width:cap:join:pattern:miterLimit:": the limit held to 0 to kMaxMiterLimit (0: the
    // drawing's default, 10).
    static Ref<RVDStroke> strokeWithColor_width_cap_join_pattern_miterLimit(RVUColor* color, double width, int32_t cap,
                                                                            int32_t join, RVDStrokePattern* pattern,
                                                                            double miterLimit);
    static constexpr double kMaxMiterLimit = 100;
    static Ref<RVDStroke> emptyStroke();  // "emptyStroke"
    ~RVDStroke() override;

    RVUColor* color() const noexcept { return _color.get(); }             // "color"
    double width() const noexcept { return _width; }                       // "width"
    RVDStrokePattern* pattern() const noexcept { return _pattern.get(); }  // "pattern"
    int32_t cap() const noexcept { return _cap; }                           // 0 butt, 1 round, 2 square
    int32_t join() const noexcept { return _join; }                         // 0 miter, 1 round, 2 bevel
    double miterLimit() const noexcept { return _miterLimit; }              // "miterLimit"
    // Nothing to draw: an empty pattern, no width, or no colour that shows.
    bool isNullStroke() const;                                              // "isNullStroke"
    // How far the stroke reaches outside its path (half the width, more at miter joins).
    double outset() const;

    static void obRegister(OBRegistry&);

protected:
    RVDStroke() = default;
    // The kinds of stroke start from a plain one's colour, width, caps and pattern.
    RVDStroke(const RVDStroke& line);

private:
    Ref<RVUColor> _color;
    double _width = 0;
    Ref<RVDStrokePattern> _pattern;
    int32_t _cap = 0, _join = 0;
    double _miterLimit = 0;
};
