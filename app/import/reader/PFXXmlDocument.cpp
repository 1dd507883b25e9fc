/*
 * Holds the shared default document and passes a read on to PFXStreamReader, with the element
 * table and reader functions taken from virtual getters so that a derived kind can supply its own.
 */
#include "app/import/reader/PFXXmlDocument.h"

#include "app/import/reader/PFXConstants.h"
#include "app/import/reader/PFXStreamReader.h"
#include "app/import/reader/PFXXmlStreamReaderState.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(PFXXmlDocument);

PFXXmlDocument* PFXXmlDocument::shared() {
    // The static initializer runs once, even with several threads calling, and sets up the
    // constants before the object exists.
    static PFXXmlDocument* document = [] {
        PFXConstants::initialize();
        return new PFXXmlDocument();  // lives as long as the process, as a class does
    }();
    return document;
}

bool PFXXmlDocument::readWithState(PFXXmlStreamReaderState* state) const {
    if (!state || !state->streamAPI()) return false;
    return PFXStreamReader::readWithElementReaders(elementReaders(), textReaderClass(), processingInstructionReaderClass(),
                                                   state);
}

void PFXXmlDocument::obRegister(OBRegistry& r) {
    r.protocol("PFXProcessingInstructionReader");
    r.def<PFXXmlDocument, OBObject>("PFXXmlDocument").adopts("PFXProcessingInstructionReader").factory(nullptr);
}
