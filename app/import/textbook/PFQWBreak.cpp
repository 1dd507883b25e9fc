/*
 * Reads a br completely at its start tag, once per layout that accepts it. The state is kept in a
 * field during those calls because canAddColumnBreak takes no argument and has to find the current
 * layout there.
 */
#include "app/import/textbook/PFQWBreak.h"

#include "app/import/textbook/PFQWContentState.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFQWBreak);

bool PFQWBreak::canAddColumnBreak() const { return mContentState && mContentState->paginatedIsCurrent(); }

bool PFQWBreak::mapStartElementWithState(PFXXmlStreamReaderState* streamState) {
    auto* state = dynamic_cast<PFQWContentState*>(streamState);
    if (!state) return false;
    mContentState = Ref<PFQWContentState>(state);
    if (state->setFlowAsCurrent()) PFXBreak::mapStartElementWithState(state);
    if (state->setPaginatedAsCurrent()) PFXBreak::mapStartElementWithState(state);
    // Dropped at once so that the reader does not keep the state alive; from here
    // canAddColumnBreak answers false.
    mContentState = nullptr;
    return false;
}

void PFQWBreak::obRegister(OBRegistry& r) {
    r.def<PFQWBreak, PFXBreak>("PFQWBreak")
        .factory([] { return Ref<OBObject>(make()); })
        .ivar("mContentState", &PFQWBreak::mContentState);
}
