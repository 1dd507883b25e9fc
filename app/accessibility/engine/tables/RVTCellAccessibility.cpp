// A table cell speaks through a copy read from its model: its control kind from
// its format and value type, and its value as a boolean or a number.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/canvas/RVDCanvasAccessibilitySupport.h"
#include "platform/frameworks/rvreading/infos/RVTTableModel.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"

#include <functional>

namespace {

// The control a cell shows: 0 plain, 1 checkbox, 2 stars, 3 slider, 4 stepper, 5 pop-up menu.
int64_t controlKind(const RVTCell& cell) {
    // The checkbox is the one kind that also needs a matching value: a checkbox format over a text
    // or empty cell reads as plain 0, so nothing treats it as a boolean. The other formats decide
    // the kind by themselves, whatever the cell holds.
    switch (cell.formatType) {
    case RVTCell::kFormatCheckbox: return cell.valueType == RVTCell::kValueTypeBool ? 1 : 0;
    case RVTCell::kFormatRating: return 2;
    case RVTCell::kFormatSlider: return 3;
    case RVTCell::kFormatStepper: return 4;
    case RVTCell::kFormatPopUp: return 5;
    default: return 0;
    }
}

// Reads into a cell made for this call and hands it to the block together with its control kind.
// The block runs even when the lookup below is skipped, and then sees the cell just as it was
// constructed. It gets a raw pointer, so it must retain the cell to use it after returning.
void accessModel(OBObject*, OBSel, uint64_t column, uint64_t row, OBObject* model, OBObject* access,
                 std::function<void(OBObject*, int64_t)> block) {
    if (!block) return;
    Ref<RVTCell> cell = adopt(new RVTCell());
    // The all-ones row and column mean "none", and larger numbers don't fit the ID. Without this
    // test the casts would wrap: column 256 would become 0 and read another cell's value.
    if (column < 0xFF && row < 0xFFFF)
        RVTCellAtCellIDHoldingReadLock(dynamic_cast<RVTTableModel*>(model), RVUColumnRowCoordinate::make(uint16_t(row), uint8_t(column)),
                                       cell.get(), access);
    block(cell.get(), controlKind(*cell));
}

// Null when the object is no cell. The pointer isn't retained, so the caller keeps self alive
// while using it.
RVTCell* asCell(OBObject* self) { return dynamic_cast<RVTCell*>(rvaxCastAs(self, "RVTCellAccessibility").get()); }

// No cell and an empty cell both answer false quietly; a cell of another type also answers false,
// but is reported.
bool boolValue(OBObject* self, OBSel) {
    RVTCell* cell = asCell(self);
    if (!cell || cell->valueType == RVTCell::kValueTypeEmpty) return false;
    if (cell->valueType == RVTCell::kValueTypeBool) return cell->number != 0;
    RVU_ASSERT_FAILURE("rvaxBoolValue", "can't get bool value from non-bool cell: %p", static_cast<const void*>(cell));
    return false;
}

// Unlike the boolean reader, this one reports a missing cell as well. An empty cell is an ordinary
// 0.
double doubleValue(OBObject* self, OBSel) {
    RVTCell* cell = asCell(self);
    if (!cell) {
        RVU_ASSERT_FAILURE("rvaxDoubleValue", "invalid nil value for '%s'", "cell");
        return 0;
    }
    if (cell->carriesNumber()) return cell->number;
    if (cell->valueType != RVTCell::kValueTypeEmpty)
        RVU_ASSERT_FAILURE("rvaxDoubleValue", "can't get value from non-value cell: %p", static_cast<const void*>(cell));
    return 0;
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVTCellAccessibility);

void obRegisterRVTCellAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition("RVTCellAccessibility", "RVTCell")
        .classMethod("rvaxAccessModelForCellAtColumnIndex:rowIndex:tableModel:accessController:usingBlock:", &accessModel)
        .method("rvaxBoolValue", &boolValue)
        .method("rvaxDoubleValue", &doubleValue)
        .method("rvaxSelectedMultipleChoiceValueDescription", +[](OBObject*, OBSel) { return std::string(); })
        .method("rvaxHasFormula", +[](OBObject*, OBSel) { return false; })
        .method("rvaxHasFormulaError", +[](OBObject*, OBSel) { return false; });
}
