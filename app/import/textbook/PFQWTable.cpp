/*
 * Lets the textbook reader state decide what a table may do in the current layout; with another
 * kind of state there is no column break and no hint.
 */
#include "app/import/textbook/PFQWTable.h"

#include "app/import/textbook/PFQWContentState.h"
#include "app/import/textbook/PFQWDualReader.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFQWTable);

bool PFQWTable::canAddColumnBreak(PFXHtmlReaderState* state) const {
    auto* content = dynamic_cast<PFQWContentState*>(state);
    return content && content->paginatedIsCurrent();
}

void PFQWTable::addLineHintAfterInlineTable(PFXHtmlReaderState* state) {
    auto* content = dynamic_cast<PFQWContentState*>(state);
    PFQWDocOrientationState* document = content ? content->currentDocOrientationState() : nullptr;
    if (!document || !document->hasHints()) return;
    // The hint is applied before it is popped, so that each one serves a single table.
    PFQWDualReader::addLineBreakHintWithState(content);
    document->popHint();
}

void PFQWTable::obRegister(OBRegistry& r) {
    r.def<PFQWTable, PFXTable>("PFQWTable").factory([] { return Ref<OBObject>(make()); });
}
