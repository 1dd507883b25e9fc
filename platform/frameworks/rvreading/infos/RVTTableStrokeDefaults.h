#pragma once
// The strokes a table's grid lines take from its shape, before any cell says
// its own: the table's default stroke along every line, the header rows' and
// header columns' stroke on the lines that close them, and nothing inside a
// merged range. Made once per use and released.

#include "platform/frameworks/rvreading/infos/RVTStrokeRunArray.h"

#include <cstdint>
#include <vector>

class RVTTableModel;

struct RVTTableStrokeDefaults {
    RVTTableStrokeDefaults(size_t rowLines, size_t columnLines) : rows(rowLines), columns(columnLines) {}
    std::vector<RVTStrokeRunArray> rows;     // horizontal line r (0 to rows), runs over columns
    std::vector<RVTStrokeRunArray> columns;  // vertical line c (0 to columns), runs over rows
};

// Null without a model.
RVTTableStrokeDefaults* RVTTableStrokeDefaultsCreate(RVTTableModel* model, uint32_t columns, uint32_t rows,
                                                     uint32_t headerColumns, uint32_t headerRows, uint32_t footerRows);
// The runs of horizontal line `line`, or null past the last line.
const RVTStrokeRunArray* RVTTableStrokeDefaultsForRow(const RVTTableStrokeDefaults* defaults, uint32_t line);
// The runs of vertical line `line`, or null past the last line.
const RVTStrokeRunArray* RVTTableStrokeDefaultsForColumn(const RVTTableStrokeDefaults* defaults, uint32_t line);
void RVTTableStrokeDefaultsRelease(RVTTableStrokeDefaults* defaults);
