/*
 * Refuses the content of an element when it starts, and registers the class with a factory so that
 * the runtime can create it.
 */
#include "app/import/reader/PFXStopReadingReader.h"

#include "app/import/reader/PFXXmlStreamReaderState.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(PFXStopReadingReader);

bool PFXStopReadingReader::mapStartElementWithState([[maybe_unused]] PFXXmlStreamReaderState* state) { return false; }

void PFXStopReadingReader::obRegister(OBRegistry& r) {
    r.def<PFXStopReadingReader, PFXElementReader>("PFXStopReadingReader").factory([] { return Ref<OBObject>(make()); });
}
