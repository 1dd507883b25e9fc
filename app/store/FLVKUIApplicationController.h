#pragma once
// The book app's script-driven store: loaded lazily (with the URL when the
// first thing asked of it is to show one), and while an external URL is being
// opened a tab change asked at the same moment is ignored, so it does not
// replace the page being opened. It is its tab bar controller's delegate.

#include "platform/frameworks/storeui/scriptkit/VKUIApplicationController.h"
#include "platform/frameworks/storeui/scriptkit/VKUIURL.h"
#include "platform/ui/UXTabBarControllerDelegate.h"

class OBRegistry;
class UXAlertController;

class FLVKUIApplicationController : public VKUIApplicationController, public UXTabBarControllerDelegate {
public:
    static Ref<FLVKUIApplicationController> initWithClientContextClass(OBClass* contextClass);

    // The application was asked to load (the base's isLoaded: it has loaded).
    bool loaded() const noexcept { return _loaded; }
    bool isLoadingURL() const noexcept { return _loadingURL; }
    VKUIURL* launchURL() const noexcept { return _launchURL.get(); }
    void loadApplicationIfNeeded();
    void fl_loadApplicationWithURL(VKUIURL* url);
    // The store shows only full screen: once no critical alert is up, the app delegate's class presents
    // (by name, "presentAlertController:animated:") the alert saying so.
    void showStoreRequiresFullScreenAlert();
    static Ref<UXAlertController> storeRequiresFullScreenAlert();
    // The tab bar takes the tint of the selected tab's page.
    void updateTabBarTint();
    // The store's tab bar controller tells it of a tab the user picked: the page fills the tab bar controller
    // and the delegate hears "applicationDidChangeSelectedViewController:".
    void tabBarController_didSelectViewController(UXTabBarController* tabBar, UXViewController* selected) override;
    // How long the launch URL is remembered after the load starts, on the dispatch clock.
    static constexpr double kLaunchURLLifetime = 5;

    static void obRegister(OBRegistry&);

protected:
    FLVKUIApplicationController() = default;
    friend class VKUIApplicationController;

private:
    void impl_loadApplicationWithOptions(const OBDictionary& options);
    UXViewController* impl_selectTab(const std::string& identifier);
    void impl_stackDidChange(VKUINavigationDocumentController* stack);
    void impl_showExternalURL(VKUIURL* url);
    void impl_resolverDidFinish(OBObject* resolver, const OBDictionary& result);
    // Tabs are not rebuilt under a running transition: once it ends.
    void impl_reloadRootViewControllers();
    void tellDelegate(const char* selector);

    bool _loaded = false;
    bool _loadingURL = false;
    Ref<VKUIURL> _launchURL;
};
