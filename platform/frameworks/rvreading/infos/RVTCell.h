#pragma once
// One cell of a table model: its value (none, or rich text over a storage) and
// its style (the four edge strokes, background, padding, wrapping, vertical
// alignment). Plain values: a table holds one per cell it was given.

#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvreading/styles/RVDStroke.h"

#include <array>

// An edge's stroke as a cell style says it: not said (the table's default holds), or said: a stroke, or none.
struct RVTCellStroke {
    bool isSaid = false;
    Ref<RVDStroke> stroke;
    static RVTCellStroke said(Ref<RVDStroke> stroke) { return {true, std::move(stroke)}; }
};

enum RVTCellEdge : int { RVTCellEdgeTop = 0, RVTCellEdgeLeft = 1, RVTCellEdgeBottom = 2, RVTCellEdgeRight = 3 };

struct RVTCellStyle {
    std::array<RVTCellStroke, 4> strokes;  // by RVTCellEdge
    Ref<OBObject> fill;                    // a fill, or none
    std::array<double, 4> padding{};       // left, top, right, bottom
    bool wraps = true;
    int32_t verticalAlignment = 0;         // 0 top, 1 middle, 2 bottom
};

struct RVTCell {
    static constexpr int32_t kValueTypeEmpty = 0;
    static constexpr int32_t kValueTypeRichText = 9;

    int32_t valueType = kValueTypeEmpty;
    Ref<RVWPStorage> richText;  // the payload of a rich-text cell
    RVTCellStyle style;

    void clearValue() {
        valueType = kValueTypeEmpty;
        richText = nullptr;
    }
    // "RVTCellSetRichTextPayloadClearingIDConvertToPlaintext" (clearing, no conversion): the storage becomes
    // the value, styles and all.
    void setRichTextPayload(Ref<RVWPStorage> storage) {
        valueType = kValueTypeRichText;
        richText = std::move(storage);
    }
};
