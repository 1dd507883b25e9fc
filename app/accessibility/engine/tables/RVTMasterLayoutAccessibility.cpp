// The table's layout master announces what the user's selection now covers and
// how many rows or columns were added or removed.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/tables/RVTTableAccessibilitySupport.h"
#include "platform/core/OBRange.h"
#include "platform/ui/accessibility/UXAccessibility.h"

namespace {

// Both overriding methods below pass this to RVAccessibilitySuper to run the layout master's own
// code, so it must be filled in before either is called.
OBClass* category = nullptr;
const char kEditingCell = 0;

// Kept as a range (location the column, length the row) packed in one number; a missing entry reads row 0,
// column 0, and storing that removes it.
RVTCellID editingCellID(OBObject* self, OBSel) {
    // The row sits from bit 32 up and the column in the low 8 bits: row 3, column 2 is stored as
    // 0x300000002. The reserved byte isn't stored and always comes back as 0.
    const uint64_t packed = __RVAccessibilityGetAssociatedUnsignedInteger(self, &kEditingCell);
    return {uint16_t(packed >> 32), uint8_t(packed & 0xFF), 0};
}

void setEditingCellID(OBObject* self, OBSel, RVTCellID cell) {
    // Both parts are widened before they are combined; a 16-bit row shifted by 32 without the cast
    // would be undefined. The invalid ID, all ones, becomes 0xFFFF000000FF and reads back as
    // invalid.
    __RVAccessibilitySetAssociatedUnsignedInteger(self, &kEditingCell, uint64_t(cell.column) | uint64_t(cell.row) << 32);
}

// The layout master updates itself first, then the summary is built from the region passed in. The
// message to self goes out in every case; a null value in it means there is nothing to say.
void updateSelectionRegion(OBObject* self, OBSel sel, OBObject* region) {
    RVAccessibilitySuper<void>(category, self, sel, region);
    std::string summary;
    bool hasSummary = false;
    // Announcing needs an explicitly stored invalid ID. An entry that was never set reads row 0,
    // column 0, which is a valid cell and so counts as editing.
    if (!RVTCellIDIsValid(editingCellID(self, {})) && region) {
        std::vector<RVTCellRange> ranges;
        // An object that is not a cell region leaves the list empty, which ends in a null summary.
        if (auto* r = dynamic_cast<RVTCellRegion*>(region))
            obSend<void>(r, obSel("rvaxEnumerateCellRangesUsingBlock:"),
                         std::function<void(RVTCellRange, bool*)>([&](RVTCellRange range, bool*) { ranges.push_back(range); }));
        summary = rvaxSelectionSummary(ranges);
        hasSummary = !ranges.empty();
    }
    obSend<void>(self, obSel("rvaxDynamicSelectionRegionWasUpdatedWithSummary:"), hasSummary ? OBValue(summary) : OBValue());
}

// The summary is made from the same direction and count the layout master received, while its own
// answer is returned untouched. The size is only passed on.
bool updateCount(OBObject* self, OBSel sel, int32_t direction, int32_t count, double size) {
    const bool answer = RVAccessibilitySuper<bool>(category, self, sel, direction, count, size);
    const std::string summary = rvaxCountChangeSummary(direction, count);
    obSend<void>(self, obSel("rvaxDynamicColumnOrRowCountWasUpdatedWithSummary:"), summary.empty() ? OBValue() : OBValue(summary));
    return answer;
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVTMasterLayoutAccessibility);

void obRegisterRVTMasterLayoutAccessibility(OBRegistry& r) {
    // Both messages are optional members, declared here with their signatures; the category adopts
    // the protocol and implements them below.
    r.protocol("RVTMasterLayoutAccessibilityExtras")
        .optional<void(OBValue)>("rvaxDynamicSelectionRegionWasUpdatedWithSummary:")
        .optional<void(OBValue)>("rvaxDynamicColumnOrRowCountWasUpdatedWithSummary:");
    RVAccessibilitySafeCategoryDefinition d("RVTMasterLayoutAccessibility", "RVTMasterLayout");
    d.adopts("RVTMasterLayoutAccessibilityExtras")
        .method("_rvaxEditingCellIDAsRange", +[](OBObject* self, OBSel) {
            const RVTCellID c = editingCellID(self, {});
            return OBRange{c.column, c.row};
        })
        .method("rvaxEditingCellID", &editingCellID)
        .method("rvaxSetEditingCellID:", &setEditingCellID)
        .method("updateDynamicSelectionRegion:", &updateSelectionRegion)
        .method("updateDynamicChangeRowOrColumnCount:count:newlyAddedElementSize:", &updateCount)
        .method("rvaxDynamicSelectionRegionWasUpdatedWithSummary:", +[](OBObject* self, OBSel, OBValue summary) {
            // A null summary skips the announcement, but the layout change is still posted, so the
            // screen reader learns of every selection update.
            if (!summary.isNull()) RVAccessibilityPostAnnouncementNotification(self, summary.stringValue());
            RVAccessibilityPostLayoutChangedNotification();
        })
        .method("rvaxDynamicColumnOrRowCountWasUpdatedWithSummary:", +[](OBObject* self, OBSel, OBValue summary) {
            RVAccessibilityPostAnnouncementNotification(self, summary.stringValue());
            // Posted after the announcement, because added or removed rows and columns shift the
            // elements around them.
            UXAccessibility::postNotification(RVAccessibilityElementMovedNotification);
        });
    category = d.categoryClass();
}
