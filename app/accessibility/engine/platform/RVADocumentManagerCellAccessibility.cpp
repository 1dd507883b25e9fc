// The document manager's grid cells: a cell is a container of its picture and
// its name, spoken as the name and date; the picture is the cell to the screen
// reader, the name a button that renames; a document cell says whether it waits
// to sync or how far its transfer is. The cell's parts are read under the names
// "imageLayer" and "labelLayer", its grid as "gridView", a document's badge as
// "statusBadgeName" and its transfer as "transferProgress".
#include "app/accessibility/engine/OBNumberFormatter+RVAccessibility.h"
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "app/accessibility/engine/platform/RVKKitAccessibilitySupport.h"
#include "platform/core/OBStringFormat.h"
#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

namespace {

// Stays null until registration assigns it. The cell's traits method reads it when called, so the
// function can be defined before the category class exists and still name that class as the point
// its super call starts from.
OBClass* cellCategory = nullptr;
OBClass* documentCategory = nullptr;

// Answers the picture before the name, which is the order the cell lists them to the screen
// reader. A key that holds no object is skipped, so a cell without layers answers an empty list.
std::vector<Ref<OBObject>> parts(OBObject* cell, OBSel) {
    std::vector<Ref<OBObject>> out;
    for (const char* key : {"imageLayer", "labelLayer"})
        if (Ref<OBObject> part = rvaxValueForKey(cell, key).object()) {
            // cellOf reads this link back. Without it the picture would have no label or traits to
            // borrow, and activating the name would find no cell and answer false.
            obSend<void>(part.get(), obSel("setAccessibilityContainer:"), Ref<OBObject>(cell));
            out.push_back(std::move(part));
        }
    return out;
}

// Builds the label from the name layer's text and date, with the sentinel closing the argument
// list: "Field notes" and "12 March" become "Field notes, 12 March". A cell with no name layer
// answers an empty string.
std::string cellLabel(OBObject* cell, OBSel) {
    Ref<OBObject> name = rvaxValueForKey(cell, "labelLayer").object();
    if (!name) return {};
    return __RVAccessibilityStringForVariables(true, {rvaxValueForKey(name.get(), "_text"), rvaxValueForKey(name.get(), "_dateString"),
                                                      OBValue(__RVAccessibilityStringForVariablesSentinel)});
}

// Null when the part has no container, so callers check the result before they use it.
Ref<OBObject> cellOf(OBObject* part) { return UXAccessibility::container(part); }

// Walks from the name layer to its cell, the cell's grid and the grid's delegate. A null at any
// step ends in false, which tells the caller that the activation was not handled.
bool renameTapped(OBObject* self, OBSel) {
    Ref<OBObject> cell = cellOf(self);
    Ref<OBObject> grid = cell ? rvaxValueForKey(cell.get(), "gridView").object() : nullptr;
    Ref<OBObject> delegate = grid ? rvaxValueForKey(grid.get(), "delegate").object() : nullptr;
    if (!delegate) return false;
    // The order is a preference: a delegate that can't take a tap on the name gets the plain cell
    // tap instead. Returning after the first match keeps one activation from sending both
    // messages.
    for (const char* selector : {"gridView:didTapNameForCell:", "gridView:didTapCell:"})
        if (obRespondsToSelector(delegate.get(), obSel(selector))) {
            obSend<void>(delegate.get(), obSel(selector), grid.get(), cell.get());
            return true;
        }
    return false;
}

// The badge is judged before the transfer, so a download badge with progress 0.5 still says it is
// waiting to download. Only an empty badge or the share badge lets the progress speak.
std::string documentValue(OBObject* self, OBSel sel) {
    const std::string badge = rvaxValueForKey(self, "statusBadgeName").stringValue();
    if (badge == "sf_dm_statusbadge_download") return RVAccessibilityLocalizedString("pending.sync.state.download");
    if (badge == "sf_dm_statusbadge_upload") return RVAccessibilityLocalizedString("pending.sync.state.upload");
    // A badge name not handled here is reported when validation is on, and the value then comes
    // from the superclass, or is empty if there is none. Its transfer progress is not consulted. A
    // new badge therefore needs its own case above.
    if (!badge.empty() && badge != "sf_dm_statusbadge_share") {
        if (RVAccessibilityShouldPerformValidationChecks())
            RVAccessibilityReportAfterLaunch("Unknown badge name for RVADocumentManagerDocumentCell: %@.", badge);
        return RVAccessibilitySuperOr<std::string>({}, documentCategory, self, sel);
    }
    const OBValue progress = rvaxValueForKey(self, "transferProgress");
    // Progress that is not a number means there is no transfer to describe. A number is taken as a
    // fraction of one: 0.25 is spoken as "25% transferred".
    if (!progress.isNumber()) return RVAccessibilitySuperOr<std::string>({}, documentCategory, self, sel);
    return obStringWithFormat(RVAccessibilityLocalizedString("sync.progress.status"), RVAccessibilityLocalizedPercent(progress.doubleValue()));
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVADocumentManagerCellAccessibility);

void obRegisterRVADocumentManagerCellAccessibility(OBRegistry&) {
    auto yes = +[](OBObject*, OBSel) { return true; };
    RVAccessibilitySafeCategoryDefinition cell("RVADocumentManagerCellAccessibility", "RVADocumentManagerCell");
    rvaxKitListElements<&parts>(cell);
    // The cell gives up being an element so that its parts can be reached, yet it keeps a label
    // and traits because the picture reads both from it.
    cell.method("isAccessibilityElement", +[](OBObject*, OBSel) { return false; })
        .method("accessibilityLabel", &cellLabel)
        .method("accessibilityTraits", +[](OBObject* self, OBSel sel) {
            // The inherited traits are kept and the selected bit is added on each read, so a
            // change of selection needs no notification here.
            const uint64_t own = RVAccessibilitySuperOr<uint64_t>(0, cellCategory, self, sel);
            return rvaxBoolValueForKey(self, "isSelected") ? own | UXAccessibilityTraitSelected : own;
        });
    cellCategory = cell.categoryClass();

    RVAccessibilitySafeCategoryDefinition("RVADocumentManagerCellImageLayerAccessibility", "RVADocumentManagerCellImageLayer")
        .method("isAccessibilityElement", yes)
        .method("accessibilityLabel", +[](OBObject* self, OBSel) {
            Ref<OBObject> c = cellOf(self);
            return c ? UXAccessibility::label(c.get()) : std::string();
        })
        .method("accessibilityTraits", +[](OBObject* self, OBSel) {
            Ref<OBObject> c = cellOf(self);
            return c ? uint64_t(UXAccessibility::traits(c.get())) : uint64_t(0);
        })
        .method("accessibilityHint", +[](OBObject*, OBSel) { return RVAccessibilityLocalizedString("grid.cell.document.hint"); });

    RVAccessibilitySafeCategoryDefinition("RVADocumentManagerCellLabelLayerAccessibility", "RVADocumentManagerCellLabelLayer")
        .method("isAccessibilityElement", yes)
        .method("accessibilityLabel", +[](OBObject* self, OBSel) {
            return obStringWithFormat(RVAccessibilityLocalizedString("rename.label"), rvaxValueForKey(self, "_text").stringValue());
        })
        .method("accessibilityTraits", +[](OBObject*, OBSel) { return uint64_t(UXAccessibilityTraitButton); })
        .method("accessibilityHint", +[](OBObject*, OBSel) { return RVAccessibilityLocalizedString("grid.cell.document.edit.name.hint"); })
        .method("accessibilityActivate", &renameTapped);

    RVAccessibilitySafeCategoryDefinition doc("RVADocumentManagerDocumentCellAccessibility", "RVADocumentManagerDocumentCell");
    // The trait is joined to the inherited ones whether or not a transfer is under way, since a
    // cell may start one at any time.
    doc.method("accessibilityValue", &documentValue).method("accessibilityTraits", +[](OBObject* self, OBSel sel) {
        return RVAccessibilitySuperOr<uint64_t>(0, documentCategory, self, sel) | UXAccessibilityTraitUpdatesFrequently;
    });
    documentCategory = doc.categoryClass();
}
