/*
 * Adds a column to the table being read when a column element opens; the current HTML stack entry
 * is read only once a table was found, and without one the start is answered with false.
 */
#include "PFXTableColumn.h"

#include "app/import/drawables/PFXTable.h"
#include "app/import/reader/PFXHtmlReaderState.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFXTableColumn);

bool PFXTableColumn::mapStartElementWithState(PFXXmlStreamReaderState* state) {
    auto* html = dynamic_cast<PFXHtmlReaderState*>(state);
    PFXTable* table = PFXTable::tableReaderForState(html);
    if (!table) return false;
    table->addColumnWithWidthPercent(PFXTable::lastNumberOfProperty(html->currentHtmlStackEntry(), "width"));
    return true;
}

void PFXTableColumn::obRegister(OBRegistry& r) {
    r.def<PFXTableColumn, PFXElementReader>("PFXTableColumn").factory([] { return Ref<OBObject>(make()); });
}
