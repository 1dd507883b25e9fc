// The chapter list: each row speaks its chapter's title, its length at the
// playing rate and whether it is the chapter playing; escape closes the list.
#include "app/accessibility/app/audiobook/DXAXAudiobookSupport.h"

#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBRuntime.h"
#include "platform/media/OBMediaTime.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewCell.h"
#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

#include <cmath>

namespace {

// Tells VXAccessibilitySuper in cellForRow where the lookup of the list's own method starts. It is
// null until registration sets it, so no row may be asked for through this category before then.
OBClass* category = nullptr;

// The chapter of the row, none past the list.
Ref<OBObject> chapterAt(OBObject* self, int64_t row) {
    Ref<OBObject> manifest = vxaxValueForKey(self, "playerManifest").object();
    Ref<OBObject> item = vxaxValueForKey(manifest.get(), "currentItem").object();
    const OBValue chapters = vxaxValueForKey(item.get(), "timeChapters");
    // With two chapters, rows 0 and 1 pass; row 2 and row -1 give none, and cellForRow then
    // returns the cell just as the list built it.
    if (!chapters.isArray() || row < 0 || size_t(row) >= chapters.array().size()) return nullptr;
    return chapters.array()[size_t(row)].object();
}

double chapterSeconds(OBObject* chapter) {
    const OBValue range = vxaxValueForKey(chapter, "assetTimeRange");
    const double seconds = range.isNull() ? 0 : obUnbox<OBMediaTimeRange>(range).duration.seconds();
    // A missing range counts as 0 seconds, and so does a duration that is infinite or not a
    // number, so the division by the rate gives a finite length.
    return std::isfinite(seconds) ? seconds : 0;
}

void describeRow(OBObject* self, OBObject* cell, OBObject* chapter, int64_t row) {
    const std::string custom = vxaxValueForKey(chapter, "customTitle").stringValue();
    const std::string title = custom.empty() ? vxaxValueForKey(chapter, "title").stringValue() : custom;
    dxaxSetLabel(cell, VXAccessibilityBoundedSpokenPart(title));
    dxaxPerformSafely([self, cell, chapter, row] {
        double rate = vxaxDoubleValueForKey(self, "playbackRate");
        // Written as a negation so that a rate that is not a number falls back to 1 as well, along
        // with 0 and -1. A 600 s chapter at rate 2 is spoken as 300 s.
        if (!(rate > 0)) rate = 1;
        dxaxSetValue(cell, dxaxSpokenWholeSeconds(chapterSeconds(chapter) / rate));
        // The selected bit is cleared as well as set, and the cell's other traits are kept. A cell
        // that carried the bit from an earlier chapter would otherwise go on being heard as
        // selected.
        const uint64_t traits = UXAccessibility::traits(cell);
        const bool playing = vxaxIntegerValueForKey(self, "_currentChapterIndex") == row;
        obSend<void>(cell, obSel("setAccessibilityTraits:"),
                     playing ? traits | UXAccessibilityTraitSelected : traits & ~UXAccessibilityTraitSelected);
    });
    // One element per row, so its title and its length are read together.
    obSend<void>(cell, obSel("setIsAccessibilityElement:"), true);
}

Ref<UXTableViewCell> cellForRow(OBObject* self, OBSel sel, UXTableView* table, OBIndexPath* indexPath) {
    // The list's own method builds the cell first; the label, value and traits are written over
    // the result, so they win over what it set.
    Ref<UXTableViewCell> cell = VXAccessibilitySuper<Ref<UXTableViewCell>>(category, self, sel, table, indexPath);
    if (!cell || !indexPath) return cell;
    if (Ref<OBObject> chapter = chapterAt(self, indexPath->row())) describeRow(self, cell.get(), chapter.get(), indexPath->row());
    return cell;
}

bool performEscape(OBObject* self, OBSel) { return dxaxDismissForEscape(self); }

}  // namespace

OB_REGISTERS_FN(obRegisterDXAudiobookTOCViewControllerAccessibility);

void obRegisterDXAudiobookTOCViewControllerAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("DXAudiobookTOCViewControllerAccessibility", "DXAudiobookTOCViewController");
    d.method("tableView:cellForRowAtIndexPath:", &cellForRow).method("accessibilityPerformEscape", &performEscape);
    category = d.categoryClass();
}
