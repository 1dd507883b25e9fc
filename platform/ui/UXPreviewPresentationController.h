#pragma once
// How a preview shows: the previewed controller in a window of its own above
// the others, over the source view and rectangle it came from. A presentation
// controller whose container is that window; it runs no transition of its own.

#include "platform/draw/GFGeometry.h"
#include "platform/ui/UXPresentationController.h"

class OBRegistry;
class UXView;
class UXViewController;
class UXWindow;

class UXPreviewPresentationController : public UXPresentationController {
public:
    static Ref<UXPreviewPresentationController> make(UXViewController* presented, UXViewController* presenting,
                                                      UXView* sourceView, GFRect sourceRect);
    ~UXPreviewPresentationController() override;

    UXView* sourceView() const;
    GFRect sourceRect() const noexcept { return _sourceRect; }
    UXWindow* previewWindow() const noexcept { return _window.get(); }
    bool isPresented() const noexcept { return _shown; }

    // Shows the window with the controller as its root (its appearance calls follow), and takes it down.
    void present();
    void dismiss();

    static void obRegister(OBRegistry&);

private:
    UXPreviewPresentationController() = default;
    Ref<UXViewController> _previewed;  // the base holds it weakly; the preview keeps it while it lives
    Weak<UXView> _sourceView;
    GFRect _sourceRect{};
    Ref<UXWindow> _window;
    bool _shown = false;
};
