#pragma once
// The library tab's navigation controller: the library screen at its root, never removed (an empty stack
// set on it pops to the library screen instead), with the store's document stack bound to it so store pages
// pushed from the library come and go on this tab.

#include "platform/frameworks/storeui/scriptkit/VKUINavigationDocumentController.h"
#include "platform/ui/UXNavigationController.h"

#include <vector>

class OBRegistry;

class FLLibraryNavigationController : public UXNavigationController {
public:
    // "initWithRootViewController:"
    static Ref<FLLibraryNavigationController> initWithRootViewController(UXViewController* root);
    // "appNavigationController" (VKUIAppNavigationControllerProviderProtocol)
    VKUINavigationDocumentController* appNavigationController() const noexcept { return _appNavigationController.get(); }
    // "setViewControllers:animated:"; the store's document stacks set stacks by name, so this answer is theirs too.
    void setViewControllers_animated(std::vector<Ref<UXViewController>> list, bool animated);

    static void obRegister(OBRegistry&);

protected:
    FLLibraryNavigationController() = default;
    friend class UXViewController;

private:
    Ref<VKUINavigationDocumentController> _appNavigationController;
};
