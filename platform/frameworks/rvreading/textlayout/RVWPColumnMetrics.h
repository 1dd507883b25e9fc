#pragma once
// What a text layout asks about the columns of a target: how many, how wide,
// the gaps between them and the insets of the body. A column style answers it
// through RVWPColumnStyleMetrics; a glossary entry layout answers it itself.

#include "platform/draw/GFGeometry.h"

#include <cstdint>

class RVWPPadding;

class RVWPColumnMetrics {
public:
    virtual ~RVWPColumnMetrics() = default;
    virtual uint64_t columnCount() = 0;
    virtual double widthForColumnIndex_bodyWidth(uint64_t index, double bodyWidth) = 0;
    virtual double gapForColumnIndex_bodyWidth(uint64_t index, double bodyWidth) = 0;
    // The column's left edge in the body; its width and the gap after it through the out pointers.
    virtual double positionForColumnIndex_bodyWidth_outWidth_outGap(uint64_t index, double bodyWidth, double* outWidth,
                                                                    double* outGap) = 0;
    // The body's insets (top, left, bottom, right); none by default.
    virtual GFEdgeInsets layoutMargins() { return {}; }
    // 0 top, 1 middle, 2 bottom.
    virtual int32_t verticalAlignment() { return 0; }
    // At most this many lines, the last truncated; 0 for no limit.
    virtual uint64_t maximumLines() { return 0; }
    virtual bool alwaysStartsNewTarget() { return false; }
    virtual bool shrinkTextToFit() { return false; }
    virtual bool textIsVertical() { return false; }
    virtual bool columnsAreLeftToRight() { return true; }
};
