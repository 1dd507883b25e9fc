/*
 * Reads a style's properties once, when the object is made, into plain clamped numbers, and then
 * answers the layout's questions from those. Columns are either equal, sharing what the gaps leave
 * of the body, or have their own widths and gaps as fractions of the body. An empty _widths marks
 * the equal case, and each geometric method branches on it. The body's width comes with each call,
 * so one object serves bodies of different sizes.
 */
#include "RVWPColumnStyleMetrics.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/styles/RVSStyle.h"
#include "platform/frameworks/rvreading/styles/RVWPColumns.h"
#include "platform/frameworks/rvreading/styles/RVWPPadding.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(RVWPColumnStyleMetrics);

namespace {

constexpr int32_t kColumnPadding = 145, kPadding = 146, kColumns = 148, kVerticalAlignment = 149, kMaximumLines = 155;
constexpr double kMaxInset = 10000;

// Infinity and NaN become 0 and not the maximum; std::clamp alone would let NaN through. -3 gives
// 0 and 1e9 gives 10000.
double clampedLength(double v) { return std::isfinite(v) ? std::clamp(v, 0.0, kMaxInset) : 0; }

GFEdgeInsets insetsOf(const OBValue& value) {
    Ref<RVWPPadding> p = value.objectAs<RVWPPadding>();
    if (!p) return {};
    return {clampedLength(p->top()), clampedLength(p->left()), clampedLength(p->bottom()), clampedLength(p->right())};
}

// An array counts its entries, a number stands for itself, a columns object gives its own count,
// and anything else means one column. 0 becomes 1, 50 becomes 10 and 2.7 is cut to 2.
uint64_t columnCountOf(const OBValue& value) {
    double n = value.isArray() ? double(value.array().size()) : value.isNumber() ? value.doubleValue() : 1;
    if (Ref<RVWPColumns> columns = value.objectAs<RVWPColumns>()) n = double(columns->columnCount());
    // Must come before the conversion below, since turning NaN into an integer is undefined.
    if (!std::isfinite(n)) n = 1;
    return uint64_t(std::clamp(n, 1.0, double(RVWPColumnStyleMetrics::kMaxColumns)));
}

}  // namespace

Ref<RVWPColumnStyleMetrics> RVWPColumnStyleMetrics::makeWithStyle(RVSStyle* style) {
    Ref<RVWPColumnStyleMetrics> m = adopt(new RVWPColumnStyleMetrics());
    if (!style) return m;
    const OBValue columns = style->valueForProperty(kColumns);
    m->_count = columnCountOf(columns);
    // Columns of their own widths: fractions of the body's width, the gaps between them too.
    if (Ref<RVWPColumns> c = columns.objectAs<RVWPColumns>(); c && !c->equalWidth() && c->widths().size() == m->_count) {
        m->_widths = c->widths();
        m->_gaps = c->gaps();
    }
    const GFEdgeInsets columnPadding = insetsOf(style->valueForProperty(kColumnPadding));
    m->_gap = columnPadding.left + columnPadding.right;
    m->_insets = insetsOf(style->valueForProperty(kPadding));
    m->_verticalAlignment = std::clamp(style->valueForProperty(kVerticalAlignment).intValue(), 0, 2);
    const double lines = style->valueForProperty(kMaximumLines).doubleValue();
    // Zero, negative and non-finite values mean no limit, and the cap keeps the conversion in
    // range.
    m->_maximumLines = std::isfinite(lines) && lines > 0 ? uint64_t(std::min(lines, 1.0e6)) : 0;
    return m;
}

Ref<RVWPColumnStyleMetrics> RVWPColumnStyleMetrics::makeWithColumnCount_gap_insets(uint64_t count, double gap,
                                                                                 GFEdgeInsets insets) {
    Ref<RVWPColumnStyleMetrics> m = adopt(new RVWPColumnStyleMetrics());
    m->_count = std::clamp<uint64_t>(count, 1, kMaxColumns);
    m->_gap = clampedLength(gap);
    m->_insets = {clampedLength(insets.top), clampedLength(insets.left), clampedLength(insets.bottom),
                  clampedLength(insets.right)};
    return m;
}

double RVWPColumnStyleMetrics::widthForColumnIndex_bodyWidth(uint64_t index, double bodyWidth) {
    if (index >= _count) return 0;
    // With a body of 200, three equal columns and a gap of 10, each column gets (200 - 20) / 3 =
    // 60. Gaps wider than the body give 0, not a negative width.
    if (!_widths.empty()) return std::max(0.0, _widths[index] * bodyWidth);
    const double free = bodyWidth - _gap * double(_count - 1);
    return std::max(0.0, free / double(_count));
}

double RVWPColumnStyleMetrics::gapForColumnIndex_bodyWidth(uint64_t index, double bodyWidth) {
    // The last column has no gap after it.
    if (index + 1 >= _count) return 0;
    return _widths.empty() ? _gap : std::max(0.0, _gaps[index] * bodyWidth);
}

double RVWPColumnStyleMetrics::positionForColumnIndex_bodyWidth_outWidth_outGap(uint64_t index, double bodyWidth,
                                                                              double* outWidth, double* outGap) {
    const double width = widthForColumnIndex_bodyWidth(index, bodyWidth);
    if (outWidth) *outWidth = width;
    if (outGap) *outGap = gapForColumnIndex_bodyWidth(index, bodyWidth);
    if (_widths.empty()) return double(std::min(index, _count)) * (width + _gap);
    // Uneven columns have no common step, so the widths and gaps before the index are added up.
    double position = 0;
    for (uint64_t i = 0; i < std::min(index, _count); ++i)
        position += widthForColumnIndex_bodyWidth(i, bodyWidth) + gapForColumnIndex_bodyWidth(i, bodyWidth);
    return position;
}

void RVWPColumnStyleMetrics::obRegister(OBRegistry& r) {
    r.def<RVWPColumnStyleMetrics, OBObject>("RVWPColumnStyleMetrics")
        .factory({})
        .adopts("RVWPColumnMetrics")
        .exposed("columnCount", &RVWPColumnStyleMetrics::columnCount)
        .exposed("widthForColumnIndex:bodyWidth:", &RVWPColumnStyleMetrics::widthForColumnIndex_bodyWidth)
        .exposed("gapForColumnIndex:bodyWidth:", &RVWPColumnStyleMetrics::gapForColumnIndex_bodyWidth);
}
