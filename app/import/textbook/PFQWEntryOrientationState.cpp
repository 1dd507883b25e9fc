/*
 * Makes and registers the per-layout state of an element. The parent must be passed in as the same
 * type, because parentEntryOrientationState casts back to it without a check.
 */
#include "app/import/textbook/PFQWEntryOrientationState.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFQWEntryOrientationState);

Ref<PFQWEntryOrientationState> PFQWEntryOrientationState::makeWithStackEntry(PFXHtmlStackEntry* entry,
                                                                             PFQWEntryOrientationState* parent) {
    auto state = adopt(new PFQWEntryOrientationState());
    state->setUp(entry, parent);
    return state;
}

void PFQWEntryOrientationState::obRegister(OBRegistry& r) {
    r.def<PFQWEntryOrientationState, PFXHtmlEntryMediaState>("PFQWEntryOrientationState").factory(nullptr);
}
