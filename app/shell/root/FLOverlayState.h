#pragma once
// The store overlay as it was when a book opened over it: the book animator hides the overlay's view, and
// closing that book puts the view back as it was.

#include "platform/core/OBObject.h"

class OBRegistry;
class UXViewController;
class VXViewState;

class FLOverlayState : public OBObject {
public:
    // "initWithOverlayViewController:assetPresenter:"
    static Ref<FLOverlayState> initWithOverlayViewController_assetPresenter(UXViewController* overlay, UXViewController* assetPresenter);

    VXViewState* overlayViewState() const noexcept { return _overlayViewState.get(); }
    UXViewController* assetPresenter() const noexcept { return _assetPresenter.get(); }
    void restore();

    static void obRegister(OBRegistry&);

private:
    FLOverlayState() = default;
    Ref<VXViewState> _overlayViewState;
    Ref<UXViewController> _assetPresenter;
};
