#pragma once
// A store page shown over the store (a product in an overlay): its content
// controller as a child covering the host controller's view. Dismissing it
// takes it down (telling the background it was shown over, if any) and posts
// "VUOverlayDidDismissNotification" once, the overlay as object, so the app can
// let go of the page's web views.

#include "platform/frameworks/storeui/VUViewController.h"

class OBRegistry;

class VUOverlayViewController : public VUViewController {
public:
    static Ref<VUOverlayViewController> initWithContentViewController(UXViewController* content);

    UXViewController* contentViewController() const noexcept { return _content.get(); }
    // Over the host's view, as its child; false when it is shown already or there is no host.
    bool showInViewController(UXViewController* host);
    bool isShowing() const noexcept { return _showing; }
    // Dispatched: takes it down; nothing when it is not shown.
    void dismissOverlayAnimated(bool animated);
    // Dispatched: takes it down when the overlay named is this one or its content (null: this one).
    void dismissOverlay_animated(UXViewController* overlay, bool animated);

    static void obRegister(OBRegistry&);

protected:
    VUOverlayViewController() = default;
    friend class UXViewController;
    void setContentViewController(UXViewController* content) { _content = Ref<UXViewController>(content); }

private:
    void impl_dismissOverlayAnimated(bool animated);
    void impl_dismissOverlay(UXViewController* overlay, bool animated);
    Ref<UXViewController> _content;
    bool _showing = false;
};
