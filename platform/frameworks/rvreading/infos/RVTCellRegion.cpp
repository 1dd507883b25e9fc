/*
 * Keeps a list of cell rectangles and answers questions about it. Both makers end in
 * regionFromRanges, which drops empty ranges and those with an invalid first cell, so the other
 * methods can count on at least one row and one column in each rectangle. The corners come from
 * the bounding range, but containsCellID asks the rectangles themselves, so a cell within the
 * bounds may still lie outside the region.
 */
#include "RVTCellRegion.h"

#include "platform/core/OBRegistry.h"

#include <algorithm>

OB_REGISTERS(RVTCellRegion);

Ref<RVTCellRegion> RVTCellRegion::regionFromRange(RVTCellRange range) { return regionFromRanges({range}); }

Ref<RVTCellRegion> RVTCellRegion::regionFromRanges(std::vector<RVTCellRange> ranges) {
    Ref<RVTCellRegion> region = adopt(new RVTCellRegion());
    // Overlapping ranges are neither merged nor refused here, so keeping them apart is up to the
    // caller.
    for (const RVTCellRange& r : ranges)
        if (!r.isEmpty() && RVTCellIDIsValid(r.origin)) region->_ranges.push_back(r);
    return region;
}

RVTCellRange RVTCellRegion::boundingCellRange() const {
    if (_ranges.empty()) return RVTInvalidCellRange;
    // Starting at the opposite extremes lets the first rectangle set all four. bottom and right
    // lie one past the last cell and are 32 bits wide, as a first row plus a row count can pass 16
    // bits.
    uint32_t top = 0xFFFF, left = 0xFF, bottom = 0, right = 0;
    for (const RVTCellRange& r : _ranges) {
        top = std::min<uint32_t>(top, r.origin.row);
        left = std::min<uint32_t>(left, r.origin.column);
        bottom = std::max<uint32_t>(bottom, uint32_t(r.origin.row) + r.size.numberOfRows);
        right = std::max<uint32_t>(right, uint32_t(r.origin.column) + r.size.numberOfColumns);
    }
    // Two columns by one row at (1, 2) and one column by three rows at (4, 0) give top 1, left 0,
    // bottom 7, right 4: first cell (1, 0), 4 columns, 6 rows.
    return {{uint16_t(top), uint8_t(left), 0}, {uint16_t(right - left), uint16_t(bottom - top)}};
}

RVTCellID RVTCellRegion::upperLeftCellID() const { return _ranges.empty() ? RVTInvalidCellID : boundingCellRange().origin; }

RVTCellID RVTCellRegion::bottomRightCellID() const {
    // Needed because the invalid range has size zero: the sums below would give row 0xFFFE and
    // column 0xFE, which RVTCellIDIsValid accepts.
    if (_ranges.empty()) return RVTInvalidCellID;
    const RVTCellRange b = boundingCellRange();
    return {uint16_t(b.origin.row + b.size.numberOfRows - 1), uint8_t(b.origin.column + b.size.numberOfColumns - 1), 0};
}

bool RVTCellRegion::equalsCellRange(RVTCellRange range) const {
    // Compared field by field to leave out the reserved byte, which the default == would include.
    // Two rectangles that together fill the range do not count as equal to it.
    return _ranges.size() == 1 && _ranges.front().origin.row == range.origin.row &&
           _ranges.front().origin.column == range.origin.column && _ranges.front().size == range.size;
}

bool RVTCellRegion::containsCellID(RVTCellID cell) const {
    return std::any_of(_ranges.begin(), _ranges.end(), [&](const RVTCellRange& r) {
        // The far edges are exclusive: three rows from row 4 hold 4, 5 and 6, not 7.
        return cell.row >= r.origin.row && cell.row < uint32_t(r.origin.row) + r.size.numberOfRows &&
               cell.column >= r.origin.column && cell.column < uint32_t(r.origin.column) + r.size.numberOfColumns;
    });
}

void RVTCellRegion::enumerateCellRangesUsingBlock(const std::function<void(RVTCellRange, bool*)>& block) const {
    if (!block) return;
    bool stop = false;
    for (const RVTCellRange& r : _ranges) {
        // The flag is read after the call, so a region that is not empty gives the block at least
        // one range.
        block(r, &stop);
        if (stop) return;
    }
}

void RVTCellRegion::obRegister(OBRegistry& r) {
    r.def<RVTCellRegion, OBObject>("RVTCellRegion")
        .classMethod("regionFromRange:", &RVTCellRegion::regionFromRange)
        .exposed("isEmpty", &RVTCellRegion::isEmpty)
        .exposed("isRectangle", &RVTCellRegion::isRectangle)
        .exposed("boundingCellRange", &RVTCellRegion::boundingCellRange)
        .exposed("upperLeftCellID", &RVTCellRegion::upperLeftCellID)
        .exposed("bottomRightCellID", &RVTCellRegion::bottomRightCellID)
        .exposed("equalsCellRange:", &RVTCellRegion::equalsCellRange)
        .exposed("enumerateCellRangesUsingBlock:", &RVTCellRegion::enumerateCellRangesUsingBlock);
}
