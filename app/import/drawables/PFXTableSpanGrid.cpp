/*
 * Places cells row by row and records which stroke each grid-line segment takes. startRow resets
 * the column cursor and the index into the hanging cells; addCellWithSize moves both along, grows
 * the line matrices and returns the placement that decideEdgesOfCell then works on. endRow drops
 * the hanging cells that end in the row. finalize belongs after the last cell, because it turns
 * continuations into strokes by looking at the segment before them.
 */
#include "PFXTableSpanGrid.h"

#include <algorithm>
#include <cstdlib>

namespace {

// An attribute's leading integer, held to [1, limit]; 1 below `least` or when it is no number.
uint32_t spanFromAttribute(const char* value, long least, uint32_t limit) {
    if (!value) return 1;
    char* end = nullptr;
    // On overflow strtoll answers the largest long long, so a far too long number still ends at
    // the limit. Text after the digits is ignored: "3abc" gives 3.
    const long long n = std::strtoll(value, &end, 10);
    if (end == value || n < least) return 1;
    return uint32_t(std::min<long long>(n, limit));
}

}  // namespace

uint32_t PFXTableSpanGrid::columnSpanFromAttribute(const char* value) { return spanFromAttribute(value, 2, kMaxColumnSpan); }
uint32_t PFXTableSpanGrid::rowSpanFromAttribute(const char* value) { return spanFromAttribute(value, 2, kMaxRowSpan); }

void PFXTableSpanGrid::startRow() {
    _currentColumn = 0;
    _hangingIndex = 0;
    if (_openedRows < _maxRows) ++_openedRows;
    ensureSize(_openedRows, _columns);
}

void PFXTableSpanGrid::endRow() {
    if (_openedRows == 0) return;
    const uint32_t row = _openedRows - 1;
    // The last row of a range is its origin plus its rows less one. A cell at row 0 with 2 rows
    // ends in row 1, so it outlives the end of row 0 and goes at the end of row 1.
    std::erase_if(_hanging, [row](const RVTCellRange& r) { return uint32_t(r.origin.row) + r.size.numberOfRows - 1 <= row; });
}

void PFXTableSpanGrid::ensureSize(uint32_t rows, uint32_t columns) {
    // Taking the larger of the wanted and the present size first means the grid does not shrink.
    rows = std::min(std::max(rows, _rows), _maxRows);
    columns = std::min(std::max(columns, _columns), _maxColumns);
    _rows = rows;
    _columns = columns;
    // Lengthen the lines there are, then add the missing ones.
    auto fit = [](std::vector<std::vector<Edge>>& lines, size_t count, size_t length) {
        for (auto& line : lines) line.resize(length);
        lines.resize(count, std::vector<Edge>(length));
    };
    fit(_horizontal, size_t(rows) + 1, columns);
    fit(_vertical, size_t(columns) + 1, rows);
}

std::optional<PFXTableSpanGrid::Placed> PFXTableSpanGrid::addCellWithSize(uint32_t columns, uint32_t rows) {
    if (_openedRows == 0) startRow();  // a cell outside any row opens one
    // The list is in column order, so the walk can stop at the first hanging cell that starts
    // right of the cursor.
    while (_hangingIndex < _hanging.size() && _hanging[_hangingIndex].origin.column <= _currentColumn) {
        const RVTCellRange& hanging = _hanging[_hangingIndex++];
        // The maximum keeps the cursor from moving back when a wide cell was laid over a hanging
        // one: with the cursor at 3, a hanging cell covering only column 1 would otherwise pull it
        // to 2.
        _currentColumn = std::max<uint32_t>(_currentColumn, uint32_t(hanging.origin.column) + hanging.size.numberOfColumns);
    }
    const uint32_t row = _openedRows - 1, column = _currentColumn;
    // _cells counts covered grid positions, not placed cells, and is tested before this cell is
    // added, so the last cell accepted can carry it past kMaxCells.
    if (column >= _maxColumns || row >= _maxRows || _cells >= kMaxCells) return std::nullopt;
    Placed placed;
    placed.address = {uint16_t(row), uint8_t(column), 0};
    // The column is below the bound here, so the upper limit is at least 1, as clamp needs. At
    // column 254 of 255 any span becomes 1, and a span of 0 becomes 1 as well.
    placed.columns = uint16_t(std::clamp<uint32_t>(columns, 1, _maxColumns - column));
    placed.rows = uint16_t(std::clamp<uint32_t>(rows, 1, _maxRows - row));
    placed.shortened = placed.columns != columns || placed.rows != rows;
    // Entries before the index start at or left of this column and those from it on start to the
    // right, so inserting here keeps the column order. The index then steps over the new entry,
    // which must not push its own row's next cell.
    _hanging.insert(_hanging.begin() + std::ptrdiff_t(_hangingIndex), RVTCellRange{placed.address, {placed.columns, placed.rows}});
    ++_hangingIndex;
    _currentColumn = column + placed.columns;
    _cells += uint64_t(placed.columns) * placed.rows;
    ensureSize(row + placed.rows, column + placed.columns);
    return placed;
}

void PFXTableSpanGrid::markContinuation(Edge& edge, bool onlyUndefined) {
    if (!onlyUndefined || edge.mark == Mark::Undefined) edge = {Mark::Continuation, nullptr};
}

PFXTableSpanGrid::Borders PFXTableSpanGrid::decideEdgesOfCell(const Placed& cell, const Borders& borders) {
    const uint32_t r = cell.address.row, c = cell.address.column, cs = cell.columns, rs = cell.rows;
    // The cell before or above decided a shared edge already, unless it left it to this one.
    auto takes = [](const Edge& edge, bool first) {
        // A continuation counts as open: beside or below a span, a later cell may still put its
        // own border on the parts the span only continued.
        return first || edge.mark == Mark::Continuation || edge.mark == Mark::Undefined;
    };
    Edge& left = _vertical[c][r];
    if (takes(left, c == 0)) left = Edge::of(borders.left);
    Edge& top = _horizontal[r][c];
    if (takes(top, r == 0)) top = Edge::of(borders.top);
    // Later cells find a decided stroke here and leave it alone, so a 1 pt right border stands
    // against a 2 pt left border of the next cell.
    _vertical[c + cs][r] = Edge::of(borders.right);
    _horizontal[r + rs][c] = Edge::of(borders.bottom);
    Borders kept{left.stroke, top.stroke, cs == 1 ? borders.right : nullptr, rs == 1 ? borders.bottom : nullptr};
    if (cs < 2 && rs < 2) return kept;
    for (uint32_t j = c + 1; j < c + cs; ++j) {
        // Only the table's first line is continued along the top; further down, the cells above
        // have had their say on these segments.
        if (r == 0) markContinuation(_horizontal[r][j], false);
        markContinuation(_horizontal[r + rs][j], false);
    }
    for (uint32_t i = r + 1; i < r + rs; ++i) {
        // Sides are marked only where undecided, so a neighbour's stroke stays in place.
        markContinuation(_vertical[c][i], true);
        markContinuation(_vertical[c + cs][i], true);
        for (uint32_t j = c; j < c + cs; ++j) _horizontal[i][j] = {Mark::InsideCell, nullptr};
    }
    for (uint32_t j = c + 1; j < c + cs; ++j)
        for (uint32_t i = r; i < r + rs; ++i) _vertical[j][i] = {Mark::InsideCell, nullptr};
    return kept;
}

void PFXTableSpanGrid::finalize() {
    auto resolve = [](std::vector<Edge>& line) {
        // Going forward lets one stroke run through a whole chain, since the segment before is
        // resolved already. After an undecided or inner segment the result is a decided edge
        // without a stroke.
        for (size_t i = 0; i < line.size(); ++i)
            if (line[i].mark == Mark::Continuation) line[i] = i == 0 ? Edge::of(nullptr) : Edge::of(line[i - 1].stroke);
    };
    for (auto& line : _horizontal) resolve(line);
    for (auto& line : _vertical) resolve(line);
}

Ref<RVDStroke> PFXTableSpanGrid::strokeOfHorizontalEdge(uint32_t aboveRow, uint32_t column) const {
    // The line index may equal the row count, which is the table's bottom line, while the column
    // must lie inside the grid.
    if (aboveRow > _rows || column >= _columns) return nullptr;
    const Edge& edge = _horizontal[aboveRow][column];
    return edge.mark == Mark::Stroke ? edge.stroke : nullptr;
}

Ref<RVDStroke> PFXTableSpanGrid::strokeOfVerticalEdge(uint32_t leftOfColumn, uint32_t row) const {
    if (leftOfColumn > _columns || row >= _rows) return nullptr;
    const Edge& edge = _vertical[leftOfColumn][row];
    return edge.mark == Mark::Stroke ? edge.stroke : nullptr;
}
