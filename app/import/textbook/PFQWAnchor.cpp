/*
 * Runs the generic anchor reader once for each of a textbook's two layouts, flow and then
 * paginated, switching the current layout before each run. Each layout's own answer is kept on the
 * stack entry, and the element is taken when either layout took it. Without a content state or a
 * stack entry the anchor is refused and nothing is recorded.
 */
#include "app/import/textbook/PFQWAnchor.h"

#include "app/import/textbook/PFQWDualContract.h"
#include "app/import/textbook/PFQWReferenceAnchor.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFQWAnchor);

void PFQWAnchor::recordWithoutContent(PFXXmlStreamReaderState* state) {
    // The end runs only after a start that was taken, so the two calls stay paired.
    if (PFXAnchor::mapStartElementWithState(state)) PFXAnchor::mapEndElementWithState(state);
}

bool PFQWAnchor::mapStartElementWithState(PFXXmlStreamReaderState* streamState) {
    PFQWContentState* state = PFQWDualContract::contentState(streamState);
    PFQWStackEntry* entry = state ? state->currentStackEntry() : nullptr;
    if (!entry) return false;
    bool answer = false;
    // Switches to the flow and tells whether it processes this element, so the generic start below
    // works on that layout.
    if (state->setFlowAsCurrent()) {
        answer = PFXAnchor::mapStartElementWithState(state);
        entry->flowState()->setProcessOrientation(answer);
    } else if (!state->inFlowHeader()) {
        recordWithoutContent(state);
    }
    if (state->setPaginatedAsCurrent()) {
        // Run before the two answers are joined: inside the "||" it would be skipped whenever the
        // flow had taken the anchor.
        const bool taken = PFXAnchor::mapStartElementWithState(state);
        entry->paginatedState()->setProcessOrientation(taken);
        answer = answer || taken;
    } else if (!state->inFlowHeader()) {
        // Its text stays out of a layout that does not read its parent's content.
        recordWithoutContent(state);
    }
    state->setCfiPathForCurrentStorage();
    return answer;
}

void PFQWAnchor::mapEndElementWithState(PFXXmlStreamReaderState* streamState) {
    PFQWContentState* state = PFQWDualContract::contentState(streamState);
    PFQWDualContract::end(state, [&] { PFXAnchor::mapEndElementWithState(state); });
}

// The reference anchor reader needs the textbook's content state, so both overrides narrow the
// generic one; a state of another class is passed on as null.
void PFQWAnchor::startReferenceAnchorWithStackEntry(PFXHtmlStackEntry* entry, PFXHtmlReaderState* state) {
    PFQWReferenceAnchor::startReferenceAnchorWithStackEntry_contentState(entry, dynamic_cast<PFQWContentState*>(state));
}

void PFQWAnchor::endCurrentReferenceAnchorForEntryOrientation(PFXHtmlEntryMediaState* layout, PFXHtmlReaderState* state) {
    PFQWReferenceAnchor::endCurrentReferenceAnchorForEntryOrientation_contentState(layout,
                                                                                  dynamic_cast<PFQWContentState*>(state));
}

void PFQWAnchor::obRegister(OBRegistry& r) {
    r.def<PFQWAnchor, PFXAnchor>("PFQWAnchor").factory([] { return Ref<OBObject>(make()); });
}
