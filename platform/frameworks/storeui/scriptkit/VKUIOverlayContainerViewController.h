#pragma once
// The script store's overlay over its tabs: the modal document stack's
// navigation controller shown over the tab bar controller (a product page
// opened from a page), as the legacy store's overlay shows a page. The tab
// bar controller lists it among its controllers while it shows.

#include "platform/frameworks/storeui/VUOverlayViewController.h"

#include <vector>

class OBRegistry;

class VKUIOverlayContainerViewController : public VUOverlayViewController {
public:
    static Ref<VKUIOverlayContainerViewController> initWithContentViewController(UXViewController* content);

    // Dispatched (the app's additions replace it): the child controllers that show, its last child alone.
    std::vector<Ref<UXViewController>> vx_visibleChildViewControllers();

    static void obRegister(OBRegistry&);

protected:
    VKUIOverlayContainerViewController() = default;
    friend class UXViewController;

private:
    std::vector<Ref<UXViewController>> impl_visibleChildViewControllers();
};
