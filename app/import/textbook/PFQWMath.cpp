/*
 * Runs the generic equation reader once for each layout that processes the element.
 */
#include "app/import/textbook/PFQWMath.h"

#include "app/import/textbook/PFQWDualContract.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFQWMath);

bool PFQWMath::mapStartElementWithState(PFXXmlStreamReaderState* streamState) {
    PFQWContentState* state = PFQWDualContract::contentState(streamState);
    // The contract's result is dropped: returning false keeps the MathML children from being
    // mapped as text.
    PFQWDualContract::start(state, [&] { return PFXMath::mapStartElementWithState(state); });
    return false;
}

void PFQWMath::obRegister(OBRegistry& r) {
    r.def<PFQWMath, PFXMath>("PFQWMath").factory([] { return Ref<OBObject>(make()); });
}
