#pragma once
// Lends the store's overlay container its answer to which children show: its last child (the page on
// top) alone, and the plain view controller's answer while it has none. The class exists only for
// that: its registration installs the method on the overlay container class, found by name.

#include "platform/ui/UXViewController.h"

#include <vector>

class OBRegistry;

class VKUIOverlayContainerViewController_FLAdditions : public UXViewController {
public:
    // The lent "vx_visibleChildViewControllers", for any view controller it is installed on.
    static std::vector<Ref<UXViewController>> visibleChildViewControllers(UXViewController* container);
    // "load": installs it; false when the overlay container class is not in the program.
    static bool load(OBRegistry& r);

    static void obRegister(OBRegistry&);

protected:
    VKUIOverlayContainerViewController_FLAdditions() = default;
    friend class UXViewController;
};
