/*
 * Turns CSS property sets into column layouts, paddings and a vertical alignment code. The column
 * path first reads a count, then lets gaps and widths draw on one running sum of fractions, so the
 * gaps are settled before the widths share what is left. Properties that are missing or empty fall
 * back to one column, zero padding or alignment 0.
 */
#include "app/import/styles/PFXColumnStyle.h"

#include "app/import/css/PFSUtilities.h"
#include "app/import/styles/PFXStyleUtilities.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/styles/RVWPColumns.h"
#include "platform/frameworks/rvreading/styles/RVWPPadding.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(PFXColumnStyle);

namespace {

// Treats an absent property, a null list and an empty list alike as null, so callers may use
// back() on what they get without another check.
const PFSValueListRef* property(const PFSPropertySet* set, const char* name) {
    const PFSValueListRef* values = set ? set->valueForProperty(name) : nullptr;
    return values && *values && !(*values)->empty() ? values : nullptr;
}

// A missing pair, a negative share or a non-finite one counts as 0, which keeps the running sum in
// the column code finite and growing.
double fraction(const Ref<PFSPair>& pair, const PFXHtmlReaderState* state) {
    const double v = pair ? PFXStyleUtilities::percentageWidthInPair_readerState(*pair, state) : 0;
    return std::isfinite(v) && v > 0 ? v : 0;
}

}  // namespace

int64_t PFXColumnStyle::mapVerticalAlignmentWithPropertySet(const PFSPropertySet* set) {
    const PFSValueListRef* values = property(set, "vertical-align");
    // The last value of the list decides; a value that is no identifier, or an unknown one, gives
    // 0.
    const std::string* ident = values ? PFSUtilities::identValueOrNilFromPair(*(*values)->back()) : nullptr;
    if (!ident) return 0;
    return *ident == "middle" ? 1 : *ident == "bottom" ? 2 : *ident == "justify" ? 3 : 0;
}

uint64_t PFXColumnStyle::getColumnCountFromPropertySet_maximumColumnCount(const PFSPropertySet* set, uint64_t maximum) {
    const PFSValueListRef* values = property(set, "-folians-column-count");
    if (!values || (*values)->back()->type() != PFXStyleUtilities::kNumber) return 1;
    const int64_t count = PFXStyleUtilities::integerValueInPair(*(*values)->back());
    // The test for less than 1 comes before the cast, as a negative count would become a huge
    // unsigned one. With a maximum of 10, a count of 25 gives 10 and -3 gives 1.
    return count < 1 ? 1 : std::min<uint64_t>(uint64_t(count), maximum);
}

Ref<RVWPColumns> PFXColumnStyle::createColumnsWithPropertySet_columnCount_readerState(const PFSPropertySet* set,
                                                                                      uint64_t count,
                                                                                      const PFXHtmlReaderState* state) {
    // At least 1, because n - 1 sizes the gap list and would wrap around for 0.
    const uint64_t n = std::clamp<uint64_t>(count, 1, kMaximumColumns);
    std::vector<double> gaps(n - 1, 0.0), widths(n, 0.0);
    double s = 0;
    if (const PFSValueListRef* values = property(set, "-folians-column-gap"))
        for (size_t i = 0; i < std::min<size_t>(n - 1, (*values)->size()); ++i) {
            // Each gap gets at most what remains of 0.75: gaps of 0.5 and 0.5 become 0.5 and 0.25,
            // and a third would be 0.
            const double g = std::min(fraction((**values)[i], state), 0.75 - s);
            gaps[i] = std::max(0.0, g);
            s += gaps[i];
        }
    const PFSValueListRef* widthValues = property(set, "-folians-column-width");
    if (widthValues) {
        for (size_t i = 0; i < std::min<size_t>(n, (*widthValues)->size()); ++i) {
            // The sum already holds the gaps, so a width is cut to the space still free after them
            // and the earlier columns.
            widths[i] = std::max(0.0, std::min(fraction((**widthValues)[i], state), 1 - s));
            s += widths[i];
        }
        // The last column takes the rest. Three columns with gaps of 0.05 and 0.05 and widths of
        // 0.3 and 0.3 reach 0.7, so the third becomes 0.3.
        if (1 - s > 0) widths[n - 1] += 1 - s, s = 1;
    }
    if (s > 1) return RVWPColumns::makeWithColumnCount(n);
    // Without a width property the columns are flagged as equal and the width array stays all
    // zeros.
    return RVWPColumns::makeWithColumnCount_equalWidth_widthArray_gapArray(n, !widthValues, widths, gaps);
}

bool PFXColumnStyle::propertiesHaveColumnStyle(const PFSPropertySet* set) {
    return set && set->valueForProperty("-folians-column-count");
}

Ref<RVWPColumns> PFXColumnStyle::createColumnsWithPropertySet_readerState(const PFSPropertySet* set,
                                                                          const PFXHtmlReaderState* state) {
    const uint64_t count = getColumnCountFromPropertySet_maximumColumnCount(set, kMaximumColumns);
    // One column needs no gaps or widths, so it goes straight to the plain layout, as does a null
    // result.
    if (propertiesHaveColumnStyle(set) && count > 1)
        if (Ref<RVWPColumns> columns = createColumnsWithPropertySet_columnCount_readerState(set, count, state)) return columns;
    return RVWPColumns::makeWithColumnCount(1);
}

bool PFXColumnStyle::propertiesHaveInset(const PFSPropertySet* set) {
    for (const char* name : {"padding", "padding-top", "padding-bottom", "padding-left", "padding-right"})
        if (set && set->valueForProperty(name)) return true;
    return false;
}

Ref<RVWPPadding> PFXColumnStyle::createPaddingWithPropertySet_readerState(const PFSPropertySet* set,
                                                                          const PFXHtmlReaderState* state) {
    if (!propertiesHaveInset(set)) return RVWPPadding::zero();
    // A side without its own value takes the shorthand's: `padding` of 10pt with `padding-left` of
    // 4pt gives 4 on the left and 10 on the other sides.
    auto length = [&](const char* name, double fallback) {
        const PFSValueListRef* values = property(set, name);
        return values ? PFXStyleUtilities::pointLengthInArray_readerState(*values, state) : fallback;
    };
    const double p = length("padding", 0);
    return RVWPPadding::makeWithTop_left_bottom_right(length("padding-top", p), length("padding-left", p),
                                                      length("padding-bottom", p), length("padding-right", p));
}

void PFXColumnStyle::obRegister(OBRegistry& r) { r.def<PFXColumnStyle, OBObject>("PFXColumnStyle").factory(nullptr); }
