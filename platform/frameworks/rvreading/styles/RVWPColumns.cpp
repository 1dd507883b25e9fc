/*
 * Builds column layouts whose count and fractions are put in range on the way in, so readers need
 * no checks of their own. Both constructors start from equal columns, and the longer one adds
 * widths and gaps only when the lists fit the count. The objects do not change after that, and
 * equality compares their contents.
 */
#include "platform/frameworks/rvreading/styles/RVWPColumns.h"

#include "platform/core/OBRuntime.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(RVWPColumns);

namespace {
// Infinity, NaN and negatives become 0. With no NaN stored, two layouts built from the same input
// compare equal.
double fraction(double v) { return std::isfinite(v) && v > 0 ? v : 0; }
}  // namespace

Ref<RVWPColumns> RVWPColumns::makeWithColumnCount(uint64_t count) {
    Ref<RVWPColumns> c = adopt(new RVWPColumns());
    // 0 becomes 1 and 50 becomes 10.
    c->_count = std::clamp<uint64_t>(count, 1, kMaxColumns);
    return c;
}

Ref<RVWPColumns> RVWPColumns::makeWithColumnCount_equalWidth_widthArray_gapArray(uint64_t count, bool equalWidth,
                                                                                 std::vector<double> widths,
                                                                                 std::vector<double> gaps) {
    Ref<RVWPColumns> c = makeWithColumnCount(count);
    // Lengths are compared with the clamped count, so 50 widths and 49 gaps fail against 10 and
    // give ten equal columns. Adding 1 to the gaps, rather than taking 1 from the count, mirrors
    // the rule that 3 columns have 2 gaps.
    if (widths.size() != c->_count || gaps.size() + 1 != c->_count) return c;
    std::transform(widths.begin(), widths.end(), widths.begin(), fraction);
    std::transform(gaps.begin(), gaps.end(), gaps.begin(), fraction);
    c->_equalWidth = equalWidth;
    c->_widths = std::move(widths);
    c->_gaps = std::move(gaps);
    return c;
}

bool RVWPColumns::isEqual(const OBObject* other) const {
    auto* o = dynamic_cast<const RVWPColumns*>(other);
    return o && o->_count == _count && o->_equalWidth == _equalWidth && o->_widths == _widths && o->_gaps == _gaps;
}

void RVWPColumns::obRegister(OBRegistry& r) {
    r.def<RVWPColumns, OBObject>("RVWPColumns")
        .exposed("columnCount", &RVWPColumns::columnCount)
        .exposed("equalWidth", &RVWPColumns::equalWidth);
}
