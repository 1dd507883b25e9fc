/*
 * Answers an element's start with isParentValid's verdict on the state's current entry; a null
 * state hands it a null entry, so overrides must accept null, and this class's own verdict is
 * false.
 */
#include "app/import/reader/PFXValidatedElementReader.h"

#include "app/import/reader/PFXXmlStreamReaderState.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(PFXValidatedElementReader);

bool PFXValidatedElementReader::mapStartElementWithState([[maybe_unused]] PFXXmlStreamReaderState* state) { return isParentValid(state ? state->currentXmlStackEntry() : nullptr); }

void PFXValidatedElementReader::obRegister(OBRegistry& r) {
    r.def<PFXValidatedElementReader, PFXElementReader>("PFXValidatedElementReader").factory([] { return Ref<OBObject>(make()); });
}
