// A series' cover in the bookshelf grid speaks as any cover does: the category adds nothing to
// the cover cell's, which it names as its base.
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "platform/core/OBRegistry.h"

void obRegisterFLBookshelfCellAccessibility(OBRegistry&);

OB_REGISTERS_FN(obRegisterFLBookshelfCellSeriesAccessibility);

void obRegisterFLBookshelfCellSeriesAccessibility(OBRegistry& r) {
    // The base must be registered first.
    obRegisterFLBookshelfCellAccessibility(r);
    VXAccessibilitySafeCategoryDefinition d("FLBookshelfCellSeriesAccessibility", "FLBookshelfCellSeries",
                                            "FLBookshelfCellAccessibility");
    (void)d;
}
