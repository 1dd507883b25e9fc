#include "platform/frameworks/vxcommoncore/VXAsyncOffscreenSnapshotWindow.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VXAsyncOffscreenSnapshotWindow);

// Made as a view of its own size rather than through the window list, so the screen never shows it.
Ref<VXAsyncOffscreenSnapshotWindow> VXAsyncOffscreenSnapshotWindow::makeWithFrame(GFRect frame) {
    return UXView::makeWithFrame<VXAsyncOffscreenSnapshotWindow>(frame);
}

void VXAsyncOffscreenSnapshotWindow::obRegister(OBRegistry& r) {
    r.def<VXAsyncOffscreenSnapshotWindow, UXWindow>("VXAsyncOffscreenSnapshotWindow")
        .factory(nullptr)
        .exposed("makeKeyWindow", &VXAsyncOffscreenSnapshotWindow::makeKeyWindow)
        .exposed("makeKeyAndVisible", &VXAsyncOffscreenSnapshotWindow::makeKeyAndVisible)
        .exposed("canBecomeKeyWindow", &VXAsyncOffscreenSnapshotWindow::canBecomeKeyWindow);
}
