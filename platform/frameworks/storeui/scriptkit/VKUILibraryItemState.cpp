/*
 * Registers the state's accessors with the runtime by name. A state fresh from make() reads 0 for
 * availability and AVTypes, which is none of the values listed for them.
 */
#include "platform/frameworks/storeui/scriptkit/VKUILibraryItemState.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VKUILibraryItemState);

void VKUILibraryItemState::obRegister(OBRegistry& r) {
    r.def<VKUILibraryItemState, OBObject>("VKUILibraryItemState")
        .property("availability", &VKUILibraryItemState::availability, &VKUILibraryItemState::setAvailability)
        .exposed("isPreview", &VKUILibraryItemState::isPreview)
        .exposed("setPreview:", &VKUILibraryItemState::setPreview)
        .property("AVTypes", &VKUILibraryItemState::AVTypes, &VKUILibraryItemState::setAVTypes);
}
