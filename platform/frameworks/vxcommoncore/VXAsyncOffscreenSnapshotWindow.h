#pragma once
// A window that exists only to render views off the screen (snapshots made in the
// background): it is never among the screen's windows and never becomes the key
// window, so views put into it can tell it from a real window by its class.

#include "platform/ui/UXWindow.h"

class VXAsyncOffscreenSnapshotWindow : public UXWindow {
public:
    static Ref<VXAsyncOffscreenSnapshotWindow> makeWithFrame(GFRect frame);

    // Never key: these do nothing (also when sent by name).
    void makeKeyWindow() {}
    void makeKeyAndVisible() { setHidden(false); }
    bool canBecomeKeyWindow() const { return false; }

    static void obRegister(OBRegistry&);

    VXAsyncOffscreenSnapshotWindow() = default;
};
