#pragma once
// The store tab bar controller's "FLAdditions": the product page shown over the tabs counts as what is
// visible, and it is the controller's overlay, so the app's visible-child logic sees the overlay.

class VKUITabBarController;
class VKUIOverlayContainerViewController;

// "_productOverlayViewController": the first of the controller's "allViewControllers" that is an overlay
// container; none without one.
VKUIOverlayContainerViewController* _productOverlayViewController(VKUITabBarController* tabs);
