/*
 * Gives an element the first result its children made, separately for each layout. This happens at
 * the element's end, when the children have been read.
 */
#include "app/import/textbook/PFQWEmbed.h"

#include "app/import/textbook/PFQWContentState.h"
#include "app/import/textbook/PFQWStackEntry.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFQWEmbed);

void PFQWEmbed::propagateFirstChildResultFromState(PFXHtmlEntryMediaState* layout) {
    if (!layout) return;
    for (size_t i = 0; i < layout->childResultCount(); ++i) {
        // Children without a result are passed over: with none, A, B the result is A. If no child
        // has one, the layout's own result is left untouched.
        if (OBObject* result = layout->childResultAtIndex(i)) {
            layout->setResult(Ref<OBObject>(result));
            return;
        }
    }
}

void PFQWEmbed::mapEndElementWithState(PFXXmlStreamReaderState* streamState) {
    auto* state = dynamic_cast<PFQWContentState*>(streamState);
    PFQWStackEntry* entry = state ? state->currentStackEntry() : nullptr;
    if (!entry) return;
    propagateFirstChildResultFromState(entry->paginatedState());
    propagateFirstChildResultFromState(entry->flowState());
}

void PFQWEmbed::obRegister(OBRegistry& r) {
    r.def<PFQWEmbed, PFXElementReader>("PFQWEmbed").factory([] { return Ref<OBObject>(make()); });
}
