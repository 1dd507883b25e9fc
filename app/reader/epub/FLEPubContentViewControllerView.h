#pragma once
// The root view of a chapter's content controller: a new frame places the
// controller's web view again.
#include "platform/ui/UXView.h"

class FLEPubContentViewController;

class FLEPubContentViewControllerView : public UXView {
public:
    FLEPubContentViewController* controller() const noexcept { return _controller; }
    // Not owned: the controller clears it when it lets its views go.
    void setController(FLEPubContentViewController* controller) { _controller = controller; }

    static void obRegister(OBRegistry&);

protected:
    friend class UXView;
    FLEPubContentViewControllerView() = default;

private:
    void impl_setFrame(GFRect frame);

    FLEPubContentViewController* _controller = nullptr;
};
