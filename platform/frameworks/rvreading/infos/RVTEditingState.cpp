/*
 * Makes an editing state from a selection and a mode; the class has no setters, so both stay as
 * given.
 */
#include "RVTEditingState.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(RVTEditingState);

Ref<RVTEditingState> RVTEditingState::makeWithSelection_editingMode(Ref<RVTTableSelection> selection, int32_t mode) {
    Ref<RVTEditingState> state = adopt(new RVTEditingState());
    state->_selection = std::move(selection);
    // Stored unchecked, so editingMode can answer a number outside Mode.
    state->_mode = mode;
    return state;
}

void RVTEditingState::obRegister(OBRegistry& r) {
    r.def<RVTEditingState, OBObject>("RVTEditingState")
        .exposed("selection", &RVTEditingState::selection)
        .exposed("editingMode", &RVTEditingState::editingMode);
}
