#pragma once
// How a preview shows: the previewed controller in a window of its own above
// the others, over the source view and rectangle it came from.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

class OBRegistry;
class UXView;
class UXViewController;
class UXWindow;

class UXPreviewPresentationController : public OBObject {
public:
    static Ref<UXPreviewPresentationController> make(UXViewController* presented, UXViewController* presenting,
                                                      UXView* sourceView, GFRect sourceRect);
    ~UXPreviewPresentationController() override;

    UXViewController* presentedViewController() const noexcept { return _presented.get(); }
    UXViewController* presentingViewController() const;
    UXView* sourceView() const;
    GFRect sourceRect() const noexcept { return _sourceRect; }
    UXWindow* previewWindow() const noexcept { return _window.get(); }
    bool isPresented() const noexcept { return _presented_; }

    // Shows the window with the controller as its root (its appearance calls follow), and takes it down.
    void present();
    void dismiss();

    static void obRegister(OBRegistry&);

private:
    UXPreviewPresentationController() = default;
    Ref<UXViewController> _presented;
    Weak<UXViewController> _presenting;
    Weak<UXView> _sourceView;
    GFRect _sourceRect{};
    Ref<UXWindow> _window;
    bool _presented_ = false;
};
