/*
 * Opens a row of the table being read at the element's start and closes it at its end, looking the
 * table up from the state both times instead of keeping it.
 */
#include "PFXTableRow.h"

#include "app/import/drawables/PFXTable.h"
#include "app/import/reader/PFXHtmlReaderState.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFXTableRow);

void PFXTableRow::ensureMinimumNumberOfRows_withState(uint32_t rows, PFXHtmlReaderState* state) {
    if (PFXTable* table = PFXTable::tableReaderForState(state)) table->ensureMinimumNumberOfRows(rows);
}

bool PFXTableRow::mapStartElementWithState(PFXXmlStreamReaderState* state) {
    auto* html = dynamic_cast<PFXHtmlReaderState*>(state);
    PFXTable* table = PFXTable::tableReaderForState(html);
    if (!table) return false;
    table->startRow();
    ensureMinimumNumberOfRows_withState(table->numberOfRows(), html);
    // The height is set on whichever row is open, so this has to come after startRow.
    table->setHeightPercentOfOpenedRow(PFXTable::lastNumberOfProperty(html->currentHtmlStackEntry(), "height"));
    return true;
}

void PFXTableRow::mapEndElementWithState(PFXXmlStreamReaderState* state) {
    // Without a table no row was opened at the start, so there is none to close.
    if (PFXTable* table = PFXTable::tableReaderForState(dynamic_cast<PFXHtmlReaderState*>(state))) table->endRow();
}

void PFXTableRow::obRegister(OBRegistry& r) {
    r.def<PFXTableRow, PFXElementReader>("PFXTableRow").factory([] { return Ref<OBObject>(make()); });
}
