/*
 * Starts the body for whichever layout is current and ties that layout's storage to the content
 * node. It needs both an entry state and a document state for that layout, and refuses the element
 * otherwise.
 */
#include "app/import/textbook/PFQWBody.h"

#include "app/import/textbook/PFQWContentState.h"
#include "app/import/textbook/PFQWStackEntry.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFQWBody);

bool PFQWBody::mapStartElementWithState(PFXXmlStreamReaderState* streamState) {
    auto* state = dynamic_cast<PFQWContentState*>(streamState);
    PFQWStackEntry* entry = state ? state->currentStackEntry() : nullptr;
    PFQWEntryOrientationState* layout = entry ? entry->currentEntryOrientationState() : nullptr;
    PFQWDocOrientationState* document = state ? state->currentDocOrientationState() : nullptr;
    if (!layout || !document) return false;
    PFXBody::mapStartElementWithState(state);
    // The storage is asked for after the generic start has run; with no GUID or no storage the
    // registration is skipped and the body is still accepted.
    if (!state->nodeGUID().empty() && layout->storage())
        document->contentNodeBody()->setNodeUniqueID_forInfo(state->nodeGUID(), layout->storage());
    state->setCfiPathForCurrentStorage();
    return true;
}

void PFQWBody::obRegister(OBRegistry& r) {
    r.def<PFQWBody, PFXBody>("PFQWBody").factory([] { return Ref<OBObject>(make()); });
}
