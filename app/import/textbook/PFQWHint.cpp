/*
 * Records where a hint element stands in the paginated text. The collector of the paginated
 * storage takes the position from the storage's length, so a hint has to be mapped before the text
 * that follows it is appended.
 */
#include "app/import/textbook/PFQWHint.h"

#include "app/import/textbook/PFQWContentState.h"
#include "app/import/textbook/PFQWStackEntry.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFQWHint);

bool PFQWHint::mapStartElementWithState(PFXXmlStreamReaderState* state) {
    auto* content = dynamic_cast<PFQWContentState*>(state);
    PFQWStackEntry* entry = content ? content->currentStackEntry() : nullptr;
    if (!entry) return false;
    // Hints are the paginated layout's, whichever layout is current.
    if (PFQWHintCollector* collector = content->hintCollectorOfStorage(entry->paginatedState()->storage().get())) {
        if (xmlStrEqual(entry->xmlElementName(), BAD_CAST "sp")) {
            const char* idref = entry->xmlValueForAttribute("idref");
            // A shape without an idref is recorded under the empty string. Shapes and line breaks
            // share the presentation id "p", under which they are later looked up.
            collector->addStartHintWithIdref_presentationId(idref ? idref : "", "p");
        } else {
            collector->addLineBreakHintWithPresentationId("p");
        }
    }
    // Done also when the storage has no collector, so the path is kept up to date without hints.
    content->setCfiPathForCurrentStorage();
    return true;
}

void PFQWHint::obRegister(OBRegistry& r) {
    r.def<PFQWHint, PFXElementReader>("PFQWHint").factory([] {
        return Ref<OBObject>(make());
    });
}
