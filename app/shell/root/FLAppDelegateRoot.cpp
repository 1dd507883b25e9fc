/*
 * Makes the store's application controller, takes the root tab controller from it and puts the
 * library screen into the first tab. Each step uses what the one before produced: the root is
 * prepared with the store, then the tab items are set, and only then is the first tab looked up.
 */
#include "app/shell/root/FLAppDelegateRoot.h"

#include "app/library/screen/FLLibraryViewController.h"
#include "app/shell/root/FLMainViewController.h"
#include "app/store/FLVKClientContext.h"
#include "app/store/FLVKUIApplicationController.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storeui/scriptkit/VKUITabBarItem.h"
#include "platform/ui/UXNavigationController.h"

Ref<OBObject> FLAppDelegateRoot::makeRootTabController(Ref<OBObject>* keepStore) {
    Ref<FLVKUIApplicationController> store = FLVKUIApplicationController::initWithClientContextClass(obClassOf<FLVKClientContext>());
    auto* root = store ? dynamic_cast<FLMainViewController*>(store->rootViewController()) : nullptr;
    if (!root) return nullptr;
    if (keepStore) *keepStore = store;
    auto* context = dynamic_cast<FLVKClientContext*>(store->clientContext());
    root->prepareWithApplicationController_tabBarQuery(store.get(), context ? context->tabBarQuery() : nullptr);
    Ref<VKUITabBarItem> library = VKUITabBarItem::initWithTabIdentifier("library");
    store->setTabBarItems({library});
    const auto& tabs = root->viewControllers();
    // Without a first tab, or when it is not a navigation controller, the root is returned with no
    // library screen in it.
    if (auto* tab = tabs.empty() ? nullptr : dynamic_cast<UXNavigationController*>(tabs.front().get()))
        tab->setViewControllers({FLLibraryViewController::initWithTabBarItem(library->underlyingTabBarItem())});
    return Ref<OBObject>(root);
}
