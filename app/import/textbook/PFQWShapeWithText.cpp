/*
 * Hands a shape the line hints worked out from the CSS and text storage of the element being read,
 * and only while the paginated layout is current.
 */
#include "app/import/textbook/PFQWShapeWithText.h"

#include "app/import/css/PFSPropertySet.h"
#include "app/import/textbook/PFQWContentState.h"
#include "app/import/textbook/PFQWDrawablePlacement.h"
#include "app/import/textbook/PFQWStackEntry.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/infos/RVWPShapeInfo.h"
#include "platform/frameworks/rvreading/textlayout/RVWPLineHintCollection.h"

OB_REGISTERS(PFQWShapeWithText);

void PFQWShapeWithText::updateLineHintsWithShape_readerState(RVWPShapeInfo* shape, PFXHtmlReaderState* htmlState) {
    auto* state = dynamic_cast<PFQWContentState*>(htmlState);
    PFQWStackEntry* entry = state ? state->currentStackEntry() : nullptr;
    // A reader state that is null or of another type makes state null and therefore entry null, so
    // the test of entry also guards the call on state. Returning here leaves the shape's hints as
    // they were.
    if (!shape || !entry || !state->paginatedIsCurrent()) return;
    PFQWEntryOrientationState* paginated = entry->paginatedState();
    auto* properties = dynamic_cast<const PFSPropertySet*>(paginated->propertySet().get());
    shape->setLineHints(PFQWDrawablePlacement::lineHintsForPropertySet_textStorage_contentState(
        properties, paginated->storage().get(), state));
}

void PFQWShapeWithText::obRegister(OBRegistry& r) {
    r.def<PFQWShapeWithText, PFXShapeWithText>("PFQWShapeWithText").factory([] { return Ref<OBObject>(make()); });
}
