#pragma once
// One cell of a table model: its value (none, or rich text over a storage) and
// its style (the four edge strokes, background, padding, wrapping, vertical
// alignment). Plain values: a table holds one per cell it was given.

#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvreading/styles/RVDStroke.h"

#include <array>

class OBRegistry;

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

// A plain value (copied into and out of its table model) that is also the runtime's "RVTCell", so the
// accessibility layer can ask a copy of it what it holds.
class RVTCell : public OBObject {
public:
    static constexpr int32_t kValueTypeEmpty = 0;
    static constexpr int32_t kValueTypeNumber = 2;
    static constexpr int32_t kValueTypeBool = 6;
    static constexpr int32_t kValueTypeDuration = 7;
    static constexpr int32_t kValueTypeRichText = 9;
    // How a cell shows its value; any other format is a plain cell.
    static constexpr int32_t kFormatCheckbox = 263;
    static constexpr int32_t kFormatSlider = 264;
    static constexpr int32_t kFormatStepper = 265;
    static constexpr int32_t kFormatPopUp = 266;
    static constexpr int32_t kFormatRating = 267;

    RVTCell() = default;
    RVTCell(const RVTCell& other) : OBObject() { *this = other; }
    RVTCell& operator=(const RVTCell& other) {
        valueType = other.valueType;
        formatType = other.formatType;
        number = other.number;
        richText = other.richText;
        style = other.style;
        return *this;
    }

    int32_t valueType = kValueTypeEmpty;
    int32_t formatType = 0;
    double number = 0;          // the value of a number, boolean or duration cell
    Ref<RVWPStorage> richText;  // the payload of a rich-text cell
    RVTCellStyle style;

    bool carriesNumber() const noexcept {
        return valueType == kValueTypeNumber || valueType == kValueTypeBool || valueType == kValueTypeDuration;
    }
    void clearValue() {
        valueType = kValueTypeEmpty;
        number = 0;
        richText = nullptr;
    }
    // "RVTCellSetRichTextPayloadClearingIDConvertToPlaintext" (clearing, no conversion): the storage becomes
    // the value, styles and all.
    void setRichTextPayload(Ref<RVWPStorage> storage) {
        valueType = kValueTypeRichText;
        number = 0;
        richText = std::move(storage);
    }
    // A number, boolean or duration value shown in the format; the text it had goes.
    void setNumberValue(int32_t type, double value, int32_t format = 0) {
        valueType = type;
        number = value;
        formatType = format;
        richText = nullptr;
    }
    int32_t valueTypeValue() const noexcept { return valueType; }    // "valueType"
    int32_t formatTypeValue() const noexcept { return formatType; }  // "formatType"
    double numberValue() const noexcept { return number; }           // "numberValue"

    static void obRegister(OBRegistry&);
};
