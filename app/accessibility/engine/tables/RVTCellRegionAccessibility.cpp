// What a cell region and a table selection say about what is selected.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "app/accessibility/engine/canvas/RVDCanvasAccessibilitySupport.h"
#include "platform/frameworks/rvreading/infos/RVTCellRegion.h"

#include <functional>

namespace {

// The fallback also fixes the type the message is sent with: RVTInvalidCellID asks for a cell ID,
// RVTInvalidCellRange for a range. The result starts out as the fallback, so a send that never
// assigns it leaves an invalid value that callers can test for.
template <class R>
R guarded(OBObject* self, const char* selector, R fallback) {
    R out = fallback;
    if (__RVAccessibilityPerformSafeBlock([&] { out = obSend<R>(self, obSel(selector)); })) RVAccessibilityAbort();
    return out;
}

// The block goes to the region unchanged, so a caller that sets its stop flag speaks directly to
// the region's own enumeration.
void enumerateRanges(OBObject* self, OBSel, std::function<void(RVTCellRange, bool*)> block) {
    if (!block) return;
    if (__RVAccessibilityPerformSafeBlock([&] { obSend<void>(self, obSel("enumerateCellRangesUsingBlock:"), block); })) RVAccessibilityAbort();
}

// Visits the selected cells of the model. It ends without calling the block when there is no
// model, when the selection type is 4 or 5, or when the region is missing or has no valid bounds.
void enumerateSelected(OBObject* self, OBSel, OBObject* model, bool empty, bool hidden, std::function<void(RVTCellID, bool*)> block) {
    if (!model || !block) return;
    const uint32_t type = uint32_t(rvaxValueForKey(self, "selectionType").unsignedLongLongValue());
    if (type == 4 || type == 5) return;
    Ref<OBObject> region = rvaxValueForKey(self, "cellRegion").object();
    // A missing region is given the invalid range too, so one test of the origin covers both
    // cases.
    const RVTCellRange bounds = region ? guarded(region.get(), "boundingCellRange", RVTInvalidCellRange) : RVTInvalidCellRange;
    if (!RVTCellIDIsValid(bounds.origin)) return;
    // The two wishes are separate bits: both give 0xA0, empty cells alone 0x80, hidden cells alone
    // 0x20, neither 0.
    const uint64_t flags = (empty ? 0x80 : 0) | (hidden ? 0x20 : 0);
    // Holds the caller's block by reference, so it may be called only until this function returns.
    std::function<void(RVTCellID, bool*)> each = [&](RVTCellID cell, bool* stop) { block(cell, stop); };
    if (__RVAccessibilityPerformSafeBlock([&] {
            obSend<void>(self, obSel("enumerateSelectedCellsInTable:withFlags:usingBlock:"), model, flags, each);
        }))
        RVAccessibilityAbort();
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVTCellRegionAccessibility);

void obRegisterRVTCellRegionAccessibility(OBRegistry&) {
    // The ID and range getters answer the invalid value as their fallback, so callers should test
    // validity before using a row or column.
    RVAccessibilitySafeCategoryDefinition("RVTCellRegionAccessibility", "RVTCellRegion")
        .method("rvaxIsEmpty", +[](OBObject* self, OBSel) { return rvaxBoolValueForKey(self, "isEmpty"); })
        .method("rvaxUpperLeftCellID", +[](OBObject* self, OBSel) { return guarded(self, "upperLeftCellID", RVTInvalidCellID); })
        .method("rvaxBottomRightCellID", +[](OBObject* self, OBSel) { return guarded(self, "bottomRightCellID", RVTInvalidCellID); })
        .method("rvaxBoundingCellRange", +[](OBObject* self, OBSel) { return guarded(self, "boundingCellRange", RVTInvalidCellRange); })
        .method("rvaxEnumerateCellRangesUsingBlock:", &enumerateRanges);
    // The cell region is handed out as its accessibility category, so callers can go on to send it
    // the rvax messages registered above.
    RVAccessibilitySafeCategoryDefinition("RVTTableSelectionAccessibility", "RVTTableSelection")
        .method("rvaxAnchorCellID", +[](OBObject* self, OBSel) { return guarded(self, "anchorCellID", RVTInvalidCellID); })
        .method("rvaxCellRegion", +[](OBObject* self, OBSel) { return rvaxReadAs(self, "cellRegion", "RVTCellRegionAccessibility"); })
        .method("rvaxSelectionType", +[](OBObject* self, OBSel) { return uint32_t(rvaxValueForKey(self, "selectionType").unsignedLongLongValue()); })
        .method("rvaxEnumerateSelectedCellsInTableModel:includeEmptyCells:includeHiddenCells:usingBlock:", &enumerateSelected);
}
