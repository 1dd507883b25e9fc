/*
 * Shows the previewed controller as the root of a separate high-level window and takes it down
 * again. present() builds the window and dismiss() releases it, so _window is set exactly while
 * _shown is true.
 */
#include "platform/ui/UXPreviewPresentationController.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXViewController.h"
#include "platform/ui/UXWindow.h"

OB_REGISTERS(UXPreviewPresentationController);

namespace {
// Above alerts, as a preview floats over everything.
constexpr UXWindowLevel previewWindowLevel = 2100;
}  // namespace

Ref<UXPreviewPresentationController> UXPreviewPresentationController::make(UXViewController* presented,
                                                                           UXViewController* presenting,
                                                                           UXView* sourceView, GFRect sourceRect) {
    Ref<UXPreviewPresentationController> p = adopt(new UXPreviewPresentationController());
    p->initWithPresentedViewController_presentingViewController(presented, presenting);
    p->_previewed = Ref<UXViewController>(presented);
    p->_sourceView = Weak<UXView>(sourceView);
    p->_sourceRect = sourceRect;
    return p;
}

UXPreviewPresentationController::~UXPreviewPresentationController() {
    // For a release without dismiss(); after dismiss() the window is already null.
    if (_window) _window->setHidden(true);
}

UXView* UXPreviewPresentationController::sourceView() const { return _sourceView.lock().get(); }

void UXPreviewPresentationController::present() {
    // A repeated call changes nothing. After dismiss() the controller can be presented again, in a
    // new window.
    if (_shown || !_previewed) return;
    _shown = true;
    _window = UXWindow::make();
    _window->setWindowLevel(previewWindowLevel);
    _window->setRootViewController(_previewed.get());
    _window->setHidden(false);
}

void UXPreviewPresentationController::dismiss() {
    if (!_shown) return;
    _shown = false;
    _window->setHidden(true);
    // Detached from the window so that the controller can be shown elsewhere, as a commit needs.
    // _previewed still holds it, so it outlives the window.
    _window->setRootViewController(nullptr);
    _window = nullptr;
}

void UXPreviewPresentationController::obRegister(OBRegistry& r) {
    r.def<UXPreviewPresentationController, UXPresentationController>("UXPreviewPresentationController")
        .exposed("sourceView", &UXPreviewPresentationController::sourceView)
        .exposed("sourceRect", &UXPreviewPresentationController::sourceRect);
}
