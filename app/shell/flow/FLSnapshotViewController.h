#pragma once
// Stands in for another controller with a still picture of its view, keeping
// its status-bar style: the open-book container shows one while the book
// reloads. The picture is taken once, when made, and never refreshed; it does
// not rotate.

#include "platform/ui/UXViewController.h"

class OBRegistry;
class UXView;

class FLSnapshotViewController : public UXViewController {
public:
    FLSnapshotViewController() = default;
    // The controller's loaded view as it shows now; no picture when its view never loaded (an
    // empty view then stands in).
    static Ref<FLSnapshotViewController> initWithViewController(UXViewController* controller);

    UXView* snapshotView() const noexcept { return _snapshotView.get(); }
    int64_t statusBarStyle() const noexcept { return _statusBarStyle; }

    static void obRegister(OBRegistry&);

private:
    void impl_loadView();
    UXStatusBarStyle impl_preferredStatusBarStyle() { return UXStatusBarStyle(_statusBarStyle); }
    bool impl_shouldAutorotate() { return false; }

    Ref<UXView> _snapshotView;
    int64_t _statusBarStyle = 0;
};
