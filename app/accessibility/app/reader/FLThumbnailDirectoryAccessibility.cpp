// The page grid of fixed-layout books: each thumbnail says its page.
#include "app/accessibility/app/FLAccessibilityUtilities.h"
#include "app/accessibility/app/OBNumberFormatter+VXAccessibility.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/reader/FLAXReaderControls.h"
#include "app/reader/thumbnails/FLThumbnailDirectoryCell.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"

namespace {

OBClass* category = nullptr;

void configureCell(OBObject* self, OBSel sel, FLThumbnailDirectoryCell* cell, int64_t index) {
    VXAccessibilitySuper(category, self, sel, cell, index);
    // Indexes count from zero and pages from one, so index 0 is read as page 1 and index 1233 as
    // "Page 1,234", its number already turned into localized text. The label is set after the
    // replaced method, so it wins over one set there, and a cell configured again for another
    // index gets a new label.
    flaxSetLabel(cell, obStringWithFormat(FLAXLocString("page.num"), vxaxLocalizedNumber(OBValue(index + 1))));
}

}  // namespace

OB_REGISTERS_FN(obRegisterFLThumbnailDirectoryAccessibility);

void obRegisterFLThumbnailDirectoryAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("FLThumbnailDirectoryAccessibility", "FLThumbnailDirectory");
    d.method("configureCell:atIndex:", &configureCell);
    category = d.categoryClass();
}
