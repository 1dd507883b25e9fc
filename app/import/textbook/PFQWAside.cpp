#include "app/import/textbook/PFQWAside.h"

#include "app/import/textbook/PFQWDualContract.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFQWAside);

bool PFQWAside::mapStartElementWithState(PFXXmlStreamReaderState* streamState) {
    PFQWContentState* state = PFQWDualContract::contentState(streamState);
    PFQWStackEntry* entry = state ? state->currentStackEntry() : nullptr;
    if (!entry) return false;
    if (state->setPaginatedAsCurrent()) {
        // Any aside is read here, its blocks separated from the text around it as a note's are.
        if (!PFXAside::mapStartElementWithState(state)) entry->paginatedState()->setCurrentBreakStateSameAsParent();
        // Its id still names where it starts (a note's reference links there).
        if (state->inBody()) state->setCfiPathForCurrentStorage();
    }
    entry->flowState()->setProcessOrientation(false);
    return true;
}

void PFQWAside::mapEndElementWithState(PFXXmlStreamReaderState* streamState) {
    PFQWContentState* state = PFQWDualContract::contentState(streamState);
    if (state && state->currentStackEntry() && state->setPaginatedAsCurrent()) PFXAside::mapEndElementWithState(state);
}

void PFQWAside::obRegister(OBRegistry& r) {
    r.def<PFQWAside, PFXAside>("PFQWAside").factory([] { return Ref<OBObject>(make()); });
}
