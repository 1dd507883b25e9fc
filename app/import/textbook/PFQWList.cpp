#include "app/import/textbook/PFQWList.h"

#include "app/import/textbook/PFQWDualContract.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFQWList);

bool PFQWList::mapStartElementWithState(PFXXmlStreamReaderState* streamState) {
    PFQWContentState* state = PFQWDualContract::contentState(streamState);
    const bool taken = PFQWDualContract::start(state, [&] { return PFXList::mapStartElementWithState(state); });
    if (state && state->currentStackEntry()) state->setCfiPathForCurrentStorage();
    return taken;
}

void PFQWList::mapEndElementWithState(PFXXmlStreamReaderState* streamState) {
    PFQWContentState* state = PFQWDualContract::contentState(streamState);
    PFQWDualContract::end(state, [&] { PFXList::mapEndElementWithState(state); });
}

void PFQWList::obRegister(OBRegistry& r) {
    r.def<PFQWList, PFXList>("PFQWList").factory([] { return Ref<OBObject>(make()); });
}
