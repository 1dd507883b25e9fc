/*
 * Forwards a glossary read to the shared glossary document kind and exposes that call to the
 * runtime as a class method, with no instance factory.
 */
#include "app/import/textbook/PFQWGlossaryDocument.h"

#include "app/import/reader/PFXXmlStreamReaderState.h"
#include "app/import/textbook/PFQWGlossaryHtmlDocument.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(PFQWGlossaryDocument);

bool PFQWGlossaryDocument::readWithState(PFXXmlStreamReaderState* state) {
    return PFQWGlossaryHtmlDocument::shared()->readWithState(state);
}

void PFQWGlossaryDocument::obRegister(OBRegistry& r) {
    r.def<PFQWGlossaryDocument, OBObject>("PFQWGlossaryDocument")
        .factory(nullptr)
        .classMethod("readWithState:", +[](OBObject* state) {
            // An object that is not a reader state becomes null here.
            return readWithState(dynamic_cast<PFXXmlStreamReaderState*>(state));
        });
}
