#pragma once
// The one stroke drawn on every segment of a table's grid lines: the table's
// defaults per line, overridden by what each cell says of its edges, later
// cells winning (so a lower cell's top beats the upper cell's bottom, and a
// right-hand cell's left beats its neighbour's right). Computed once; the table
// info must outlive the flattener, whose strokes it does not own.

#include "app/import/drawables/QCStrokeMatrix.h"

#include "platform/core/OBObject.h"

class OBRegistry;
class RVTTableModel;
class RVTWPTableInfo;

class QCTableStrokeFlattener : public OBObject {
public:
    // "initWithTableInfo:"
    static Ref<QCTableStrokeFlattener> makeWithTableInfo(RVTWPTableInfo* info);

    // "verticalStrokeStartingAtColumn:row:": vertical line `column` beside row `row`, or none.
    RVDStroke* verticalStrokeStartingAtColumn_row(uint64_t column, uint64_t row) const;
    // "horizontalStrokeStartingAtColumn:row:": horizontal line `row` above column `column`, or none.
    RVDStroke* horizontalStrokeStartingAtColumn_row(uint64_t column, uint64_t row) const;

    static void obRegister(OBRegistry&);

private:
    QCTableStrokeFlattener(uint32_t columns, uint32_t rows)
        : _vertical(columns + 1, rows), _horizontal(columns, rows + 1) {}
    void readDefaults(RVTTableModel* model, uint32_t columns, uint32_t rows);
    void readCells(RVTTableModel* model, uint32_t columns, uint32_t rows);

    QCStrokeMatrix _vertical, _horizontal;
};
