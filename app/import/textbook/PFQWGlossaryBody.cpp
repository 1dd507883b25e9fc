/*
 * Switches the HTML state's in-body flag on when the element starts and off when it ends, for
 * glossary documents.
 */
#include "app/import/textbook/PFQWGlossaryBody.h"

#include "app/import/reader/PFXHtmlReaderState.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(PFQWGlossaryBody);

bool PFQWGlossaryBody::mapStartElementWithState(PFXXmlStreamReaderState* state) {
    // A state of another kind is left alone, yet the answer is still true.
    if (auto* html = dynamic_cast<PFXHtmlReaderState*>(state)) html->setInBody(true);
    return true;
}

void PFQWGlossaryBody::mapEndElementWithState(PFXXmlStreamReaderState* state) {
    if (auto* html = dynamic_cast<PFXHtmlReaderState*>(state)) html->setInBody(false);
}

void PFQWGlossaryBody::obRegister(OBRegistry& r) {
    r.def<PFQWGlossaryBody, PFXElementReader>("PFQWGlossaryBody").factory([] { return Ref<OBObject>(make()); });
}
