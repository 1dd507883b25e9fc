/*
 * Handles setFrame: by passing it to UXView, then notifying the chapter's controller.
 */
#include "FLEPubContentViewControllerView.h"

#include "FLEPubContentViewController.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(FLEPubContentViewControllerView);

void FLEPubContentViewControllerView::impl_setFrame(GFRect frame) {
    // Runs first so the controller's update sees the new frame.
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("setFrame:"), frame);
    // Null before setController and after clearing; then only the frame changes.
    if (_controller) _controller->updateWebViewFrame();
}

void FLEPubContentViewControllerView::obRegister(OBRegistry& r) {
    r.def<FLEPubContentViewControllerView, UXView>("FLEPubContentViewControllerView")
        .dispatched("setFrame:", &FLEPubContentViewControllerView::impl_setFrame);
}
