/*
 * Saves the overlay view's state at construction, under the hidden flag, and puts it back on
 * request. It has to be made before the overlay is hidden, or the hidden state is what would be
 * saved.
 */
#include "app/shell/root/FLOverlayState.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/vxcommoncore/VXViewState.h"
#include "platform/ui/UXViewController.h"

OB_REGISTERS(FLOverlayState);

Ref<FLOverlayState> FLOverlayState::initWithOverlayViewController_assetPresenter(UXViewController* overlay, UXViewController* assetPresenter) {
    Ref<FLOverlayState> state = adopt(new FLOverlayState());
    state->_assetPresenter = Ref<UXViewController>(assetPresenter);
    // Without an overlay nothing is saved, and restore() then does nothing.
    if (overlay) state->_overlayViewState = VXViewState::saveStateForView_flags(overlay->view(), VXViewStateHidden);
    return state;
}

void FLOverlayState::restore() {
    if (_overlayViewState) _overlayViewState->restore();
}

void FLOverlayState::obRegister(OBRegistry& r) {
    using C = FLOverlayState;
    r.def<C, OBObject>("FLOverlayState")
        .exposed("overlayViewState", &C::overlayViewState)
        .exposed("assetPresenter", &C::assetPresenter)
        .exposed("restore", &C::restore);
}
