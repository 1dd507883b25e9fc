#pragma once
// Where a table's cells go and which stroke each grid-line segment takes, as
// the table reader reads it: cells of earlier rows that still reach down
// ("hanging" cells) push later cells to the right; every edge starts
// undecided, a cell's own borders decide it, and a span's edges continue the
// stroke before them or lie inside the merged cell. Plain values throughout.
// The grid is held to the engine's table bounds: a cell starting past them is
// cut, a span reaching past them is shortened.

#include "platform/frameworks/rvreading/infos/RVTCellRange.h"
#include "platform/frameworks/rvreading/styles/RVDStroke.h"

#include <cstdint>
#include <optional>
#include <vector>

class PFXTableSpanGrid {
public:
    static constexpr uint32_t kMaxColumnSpan = 1000;
    static constexpr uint32_t kMaxRowSpan = 65534;
    static constexpr uint64_t kMaxCells = 1000000;

    enum class Mark : uint8_t { Undefined, Continuation, InsideCell, Stroke };
    // One grid-line segment: undecided, continuing its neighbour, inside a merge, or a stroke (none for no border).
    struct Edge {
        Mark mark = Mark::Undefined;
        Ref<RVDStroke> stroke;
        static Edge of(Ref<RVDStroke> stroke) { return {Mark::Stroke, std::move(stroke)}; }
    };
    // A cell's four borders as its CSS says them.
    struct Borders {
        Ref<RVDStroke> left, top, right, bottom;
    };
    // A placed cell: its address and its spans as kept.
    struct Placed {
        RVTCellID address;
        uint16_t columns = 1, rows = 1;
        bool shortened = false;
    };

    PFXTableSpanGrid(uint32_t maxRows, uint32_t maxColumns) : _maxRows(maxRows), _maxColumns(maxColumns) {}

    // A row opens (the first cell goes to column 0) and closes (its cells that end in it stop hanging).
    void startRow();
    void endRow();
    uint32_t numberOfOpenedRows() const noexcept { return _openedRows; }
    // Rows and columns the grid spans, including those cells reach into.
    uint32_t numberOfRows() const noexcept { return _rows; }
    uint32_t numberOfColumns() const noexcept { return _columns; }
    // Grows the grid (never past its bounds); new edges are undecided.
    void ensureSize(uint32_t rows, uint32_t columns);

    // Spans from attributes: a value above 1 (2 for rows) counts, held to the limits; else 1.
    static uint32_t columnSpanFromAttribute(const char* value);
    static uint32_t rowSpanFromAttribute(const char* value);
    // Places a cell in the current row, past the hanging cells, and grows the grid to hold it; none when the
    // cell starts past the bounds or the table holds its most cells.
    std::optional<Placed> addCellWithSize(uint32_t columns, uint32_t rows);
    // Decides the placed cell's edges from its borders and marks its merge's inner edges; answers the strokes
    // the cell itself keeps (left and top as decided, right and bottom only without a span).
    Borders decideEdgesOfCell(const Placed& cell, const Borders& borders);
    // Continuations take the stroke before them (none at the start of a line); undecided edges stay so.
    void finalize();

    const Edge& horizontalEdge(uint32_t aboveRow, uint32_t column) const { return _horizontal[aboveRow][column]; }
    const Edge& verticalEdge(uint32_t leftOfColumn, uint32_t row) const { return _vertical[leftOfColumn][row]; }
    // The stroke of an edge once decided; none for an undecided edge or one inside a merge.
    Ref<RVDStroke> strokeOfHorizontalEdge(uint32_t aboveRow, uint32_t column) const;
    Ref<RVDStroke> strokeOfVerticalEdge(uint32_t leftOfColumn, uint32_t row) const;
    uint64_t numberOfCells() const noexcept { return _cells; }

private:
    void markContinuation(Edge& edge, bool onlyUndefined);

    uint32_t _maxRows, _maxColumns;
    uint32_t _rows = 0, _columns = 0, _openedRows = 0;
    uint32_t _currentColumn = 0;
    size_t _hangingIndex = 0;
    uint64_t _cells = 0;
    std::vector<RVTCellRange> _hanging;        // in column order
    std::vector<std::vector<Edge>> _horizontal;  // [above row r][column c], rows 0 to row count
    std::vector<std::vector<Edge>> _vertical;    // [left of column c][row r], columns 0 to column count
};
