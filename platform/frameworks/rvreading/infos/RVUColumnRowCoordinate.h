#pragma once
// A table cell's place packed as the engine's cell ID: the row in the low 16
// bits, the column in the next 8.

#include "platform/frameworks/rvreading/infos/RVTCellRange.h"

#include <cstdint>

struct RVUColumnRowCoordinate {
    uint32_t packed = 0;

    static constexpr RVUColumnRowCoordinate make(uint16_t row, uint8_t column) noexcept {
        return {uint32_t(row) | (uint32_t(column) << 16)};
    }
    static constexpr RVUColumnRowCoordinate fromCellID(RVTCellID cell) noexcept { return make(cell.row, cell.column); }
    constexpr uint16_t row() const noexcept { return uint16_t(packed & 0xffff); }
    constexpr uint8_t column() const noexcept { return uint8_t((packed >> 16) & 0xff); }
    constexpr RVTCellID cellID() const noexcept { return {row(), column(), 0}; }
    bool operator==(const RVUColumnRowCoordinate&) const = default;
};
