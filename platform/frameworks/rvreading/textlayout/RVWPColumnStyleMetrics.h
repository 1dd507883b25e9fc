#pragma once
// A column style as the text layout's column metrics: columns (148, an object
// answering "columnCount", 1 to 10), the gap between them (145, the
// column padding: one column's right plus the next one's left), the body's insets
// (146) and the vertical alignment (149); the text-shape style's maximum lines
// (155). Book values are clamped: no negative or non-finite size reaches the layout.

#include "platform/core/OBObject.h"
#include "platform/frameworks/rvreading/textlayout/RVWPColumnMetrics.h"

#include <vector>

class OBRegistry;
class RVSStyle;

class RVWPColumnStyleMetrics : public OBObject, public RVWPColumnMetrics {
public:
    static constexpr uint64_t kMaxColumns = 10;
    // Null style: one column, no insets.
    static Ref<RVWPColumnStyleMetrics> makeWithStyle(RVSStyle* style);
    // A plain set of equal columns, for targets without a style.
    static Ref<RVWPColumnStyleMetrics> makeWithColumnCount_gap_insets(uint64_t count, double gap, GFEdgeInsets insets);

    uint64_t columnCount() override { return _count; }
    double widthForColumnIndex_bodyWidth(uint64_t index, double bodyWidth) override;
    double gapForColumnIndex_bodyWidth(uint64_t index, double bodyWidth) override;
    double positionForColumnIndex_bodyWidth_outWidth_outGap(uint64_t index, double bodyWidth, double* outWidth,
                                                            double* outGap) override;
    GFEdgeInsets layoutMargins() override { return _insets; }
    int32_t verticalAlignment() override { return _verticalAlignment; }
    uint64_t maximumLines() override { return _maximumLines; }
    void setMaximumLines(uint64_t lines) { _maximumLines = lines; }  // 0 for no limit

    static void obRegister(OBRegistry&);

private:
    RVWPColumnStyleMetrics() = default;
    uint64_t _count = 1;
    double _gap = 0;
    std::vector<double> _widths, _gaps;  // fractions of the body's width; empty for equal columns
    GFEdgeInsets _insets;
    int32_t _verticalAlignment = 0;
    uint64_t _maximumLines = 0;
};
