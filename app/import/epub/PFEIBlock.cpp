/*
 * Runs the generic block start first and records the CFI path of the current storage after it
 * succeeds; a refused block returns false and records nothing.
 */
#include "app/import/epub/PFEIBlock.h"

#include "app/import/reader/PFXHtmlReaderState.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFEIBlock);

bool PFEIBlock::mapStartElementWithState(PFXXmlStreamReaderState* state) {
    if (!PFXBlock::mapStartElementWithState(state)) return false;
    if (auto* html = dynamic_cast<PFXHtmlReaderState*>(state)) html->setCfiPathForCurrentStorage();
    return true;
}

void PFEIBlock::obRegister(OBRegistry& r) {
    r.def<PFEIBlock, PFXBlock>("PFEIBlock").factory([] { return Ref<OBObject>(make()); });
}
