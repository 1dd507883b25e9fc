/*
 * Runs the generic list reader through the dual contract, once for each layout that processes the
 * element. Start and end have to go through the contract as a pair.
 */
#include "app/import/textbook/PFQWList.h"

#include "app/import/textbook/PFQWDualContract.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFQWList);

bool PFQWList::mapStartElementWithState(PFXXmlStreamReaderState* streamState) {
    PFQWContentState* state = PFQWDualContract::contentState(streamState);
    // The base method is named in full; a plain call would come back to this override. The
    // contract's result tells whether the children are read.
    return PFQWDualContract::startMarkingStorage(state, [&] { return PFXList::mapStartElementWithState(state); });
}

void PFQWList::mapEndElementWithState(PFXXmlStreamReaderState* streamState) {
    PFQWContentState* state = PFQWDualContract::contentState(streamState);
    PFQWDualContract::end(state, [&] { PFXList::mapEndElementWithState(state); });
}

void PFQWList::obRegister(OBRegistry& r) {
    r.def<PFQWList, PFXList>("PFQWList").factory([] { return Ref<OBObject>(make()); });
}
