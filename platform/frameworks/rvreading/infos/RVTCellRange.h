#pragma once
// A table's cells by place: a cell (row, column) and a rectangle of cells (its
// first cell, then its width in columns and height in rows). Columns fit a byte:
// tables have at most 255.

#include "platform/core/OBTypeEncoding.h"

#include <cstdint>

struct RVTCellID {
    uint16_t row = 0;
    uint8_t column = 0;
    uint8_t reserved = 0;
    bool operator==(const RVTCellID&) const = default;
};

struct RVTCellSize {
    uint16_t numberOfColumns = 0;
    uint16_t numberOfRows = 0;
    bool operator==(const RVTCellSize&) const = default;
};

struct RVTCellRange {
    RVTCellID origin;
    RVTCellSize size;
    bool operator==(const RVTCellRange&) const = default;
    bool isEmpty() const noexcept { return size.numberOfColumns == 0 || size.numberOfRows == 0; }
};

OB_STRUCT_ENCODING(RVTCellID, "{?=SCC}");
OB_STRUCT_ENCODING(RVTCellRange, "{?={?=SCC}{?=SS}}");
