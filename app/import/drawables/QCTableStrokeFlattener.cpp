/*
 * Flattens a table's strokes into two matrices, one for horizontal and one for vertical grid
 * lines. The factory first fills them from the table's line defaults, then lets each cell
 * overwrite the segments around it; this order is what makes cells beat defaults. Afterwards the
 * lookups only read the matrices, with every index passing through the same range-checked
 * conversion.
 */
#include "QCTableStrokeFlattener.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/infos/RVTTableStrokeDefaults.h"
#include "platform/frameworks/rvreading/infos/RVTWPTableInfo.h"


OB_REGISTERS(QCTableStrokeFlattener);

namespace {

using Coordinate = RVUColumnRowCoordinate;

// Each run of the line's array, each segment index of it, under the array's read lock.
template <class Set>
void forEachRunSegment(const RVTStrokeRunArray* runs, uint32_t length, Set set) {
    // A line without runs leaves its entries as they were; the return comes before the lock, so
    // lock and unlock stay paired.
    if (!runs) return;
    RVTStrokeRunArrayReadLock(runs);
    for (size_t i = 0, n = RVTStrokeRunArrayGetCount(runs); i < n; ++i) {
        const RVTStrokeRun run = RVTStrokeRunArrayGetStrokeRun(runs, i);
        // The end of a run is exclusive and is clipped to the line: a run from 1 to 9 on a line of
        // 3 segments sets 1 and 2.
        for (uint32_t j = run.start; j < run.end && j < length; ++j) set(j, run.stroke.get());
    }
    RVTStrokeRunArrayUnlock(runs);
}

// A coordinate from wide indexes; one that does not fit is moved past every matrix.
Coordinate coordinate(uint64_t column, uint64_t row) {
    // Checked before narrowing, because a cast would wrap: column 1 << 20 would become column 0
    // and answer with a real stroke. The factory below takes the row first, the reverse of this
    // function's order.
    if (column > 0xff || row > 0xffff) return Coordinate::make(0xffff, 0xff);
    return Coordinate::make(uint16_t(row), uint8_t(column));
}

}  // namespace

Ref<QCTableStrokeFlattener> QCTableStrokeFlattener::makeWithTableInfo(RVTWPTableInfo* info) {
    RVTTableModel* model = info ? info->tableModel() : nullptr;
    // No info or no model gives no flattener, so callers must test the result.
    if (!model) return nullptr;
    const uint32_t columns = model->numberOfColumns(), rows = model->numberOfRows();
    Ref<QCTableStrokeFlattener> flattener = adopt(new QCTableStrokeFlattener(columns, rows));
    flattener->readDefaults(model, columns, rows);
    flattener->readCells(model, columns, rows);
    return flattener;
}

void QCTableStrokeFlattener::readDefaults(RVTTableModel* model, uint32_t columns, uint32_t rows) {
    RVTTableStrokeDefaults* defaults =
        RVTTableStrokeDefaultsCreate(model, columns, rows, model->numberOfHeaderColumns(), model->numberOfHeaderRows(),
                                     model->numberOfFooterRows());
    for (uint32_t r = 0; r <= rows; ++r)
        forEachRunSegment(RVTTableStrokeDefaultsForRow(defaults, r), columns, [&](uint32_t c, RVDStroke* stroke) {
            _horizontal.setStroke_at(stroke, coordinate(c, r));
        });
    for (uint32_t c = 0; c <= columns; ++c)
        forEachRunSegment(RVTTableStrokeDefaultsForColumn(defaults, c), rows, [&](uint32_t r, RVDStroke* stroke) {
            _vertical.setStroke_at(stroke, coordinate(c, r));
        });
    RVTTableStrokeDefaultsRelease(defaults);
}

void QCTableStrokeFlattener::readCells(RVTTableModel* model, uint32_t columns, uint32_t rows) {
    // An unsaid edge keeps the entry; a said one, stroke or none, replaces it.
    auto apply = [](QCStrokeMatrix& matrix, const RVTCellStroke& side, Coordinate at) {
        if (side.isSaid) matrix.setStroke_at(side.stroke.get(), at);
    };
    for (uint32_t r = 0; r < rows; ++r)
        for (uint32_t c = 0; c < columns; ++c) {
            RVTCell cell;
            const Coordinate at = coordinate(c, r);
            // A cell that cannot be fetched says nothing, and the defaults around it stay.
            if (RVTCellAtCellID(model, at, &cell) != 0) continue;
            RVTCellStroke top, left, bottom, right;
            RVTTableGetStrokesForCellID(model, at, &top, &left, &bottom, &right, &cell);
            // The bottom of this cell is the top of the one below, and its right is the left of
            // the next. Scanning rows downwards and columns rightwards visits those neighbours
            // later, so their top and left land last. Changing the scan order would change which
            // stroke wins.
            apply(_horizontal, bottom, coordinate(c, r + 1));
            apply(_vertical, right, coordinate(c + 1, r));
            apply(_horizontal, top, at);
            apply(_vertical, left, at);
        }
}

RVDStroke* QCTableStrokeFlattener::verticalStrokeStartingAtColumn_row(uint64_t column, uint64_t row) const {
    return _vertical.strokeAt(coordinate(column, row));
}

RVDStroke* QCTableStrokeFlattener::horizontalStrokeStartingAtColumn_row(uint64_t column, uint64_t row) const {
    return _horizontal.strokeAt(coordinate(column, row));
}

void QCTableStrokeFlattener::obRegister(OBRegistry& r) {
    r.def<QCTableStrokeFlattener, OBObject>("QCTableStrokeFlattener")
        .exposed("verticalStrokeStartingAtColumn:row:", &QCTableStrokeFlattener::verticalStrokeStartingAtColumn_row)
        .exposed("horizontalStrokeStartingAtColumn:row:", &QCTableStrokeFlattener::horizontalStrokeStartingAtColumn_row);
}
