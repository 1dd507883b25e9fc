#pragma once
// A set of a table's cells as rectangles that do not overlap (a selection, a
// search hit): asked for its bounding rectangle, its corners and its
// rectangles in order.

#include "platform/core/OBObject.h"
#include "platform/frameworks/rvreading/infos/RVTCellRange.h"

#include <functional>
#include <vector>

class OBRegistry;

// The cell ID that names no cell, and the range that holds none.
inline constexpr RVTCellID RVTInvalidCellID{0xFFFF, 0xFF, 0};
inline constexpr RVTCellRange RVTInvalidCellRange{RVTInvalidCellID, {0, 0}};
constexpr bool RVTCellIDIsValid(RVTCellID cell) noexcept { return cell.row != 0xFFFF && cell.column != 0xFF; }

class RVTCellRegion : public OBObject {
public:
    // "regionFromRange:": an empty range gives the empty region.
    static Ref<RVTCellRegion> regionFromRange(RVTCellRange range);
    // The rectangles in order; empty ones are left out.
    static Ref<RVTCellRegion> regionFromRanges(std::vector<RVTCellRange> ranges);

    bool isEmpty() const noexcept { return _ranges.empty(); }  // "isEmpty"
    bool isRectangle() const noexcept { return _ranges.size() == 1; }  // "isRectangle"
    // The smallest range holding every rectangle; the invalid range for the empty region.
    RVTCellRange boundingCellRange() const;  // "boundingCellRange"
    RVTCellID upperLeftCellID() const;       // "upperLeftCellID": invalid for the empty region
    RVTCellID bottomRightCellID() const;     // "bottomRightCellID": invalid for the empty region
    bool equalsCellRange(RVTCellRange range) const;  // "equalsCellRange:"
    bool containsCellID(RVTCellID cell) const;
    // "enumerateCellRangesUsingBlock:": the block may set *stop to end early.
    void enumerateCellRangesUsingBlock(const std::function<void(RVTCellRange, bool*)>& block) const;
    const std::vector<RVTCellRange>& ranges() const noexcept { return _ranges; }

    static void obRegister(OBRegistry&);

private:
    RVTCellRegion() = default;
    std::vector<RVTCellRange> _ranges;
};
