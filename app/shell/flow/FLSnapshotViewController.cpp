/*
 * Copies what it needs from a controller once, a snapshot view and a status-bar style, and
 * afterwards serves both from its own fields. It keeps no reference to that controller.
 */
#include "app/shell/flow/FLSnapshotViewController.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXView.h"

OB_REGISTERS(FLSnapshotViewController);

Ref<FLSnapshotViewController> FLSnapshotViewController::initWithViewController(UXViewController* controller) {
    Ref<FLSnapshotViewController> c = makeController<FLSnapshotViewController>();
    if (!controller) return c;
    // viewIfLoaded avoids loading a view just to picture it, and false takes the screen as it is,
    // without waiting for pending updates.
    if (UXView* view = controller->viewIfLoaded()) c->_snapshotView = view->snapshotViewAfterScreenUpdates(false);
    // The style is copied even when there is no picture; a null controller leaves it at 0.
    c->_statusBarStyle = int64_t(controller->preferredStatusBarStyle());
    return c;
}

void FLSnapshotViewController::impl_loadView() {
    // Without a picture an empty view stands in, so the container still has something to show.
    setView(_snapshotView ? _snapshotView.get() : UXView::make().get());
}

void FLSnapshotViewController::obRegister(OBRegistry& r) {
    using C = FLSnapshotViewController;
    r.def<C, UXViewController>("FLSnapshotViewController")
        .ivar("snapshotView", &C::_snapshotView)
        .ivar("statusBarStyle", &C::_statusBarStyle)
        .dispatched("loadView", &C::impl_loadView)
        .dispatched("preferredStatusBarStyle", &C::impl_preferredStatusBarStyle)
        .dispatched("shouldAutorotate", &C::impl_shouldAutorotate);
}
