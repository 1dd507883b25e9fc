#pragma once
// The book app's script-driven store: loaded lazily (with the URL when the
// first thing asked of it is to show one), and while an external URL is being
// opened a tab change asked at the same moment is ignored, so it does not
// replace the page being opened. It is its tab bar controller's delegate.
//
// Its tab bar controller is the app's root tab controller (the class
// "FLMainViewController", by name, once the shell registers it): the tab
// switch animation is that controller's "tabBarTransitionAnimation", the
// store's navigation controllers' delegate calls go on to its
// "navigationControllerDelegate", and the presenter above it ("FLPresenting")
// is told "presenterPrepareForOverlayPresentation" before a modal document.

#include "platform/frameworks/storeui/scriptkit/VKUIApplicationController.h"
#include "platform/frameworks/storeui/scriptkit/VKUIURL.h"
#include "platform/ui/UXNavigationControllerDelegate.h"
#include "platform/ui/UXTabBarControllerDelegate.h"

inline constexpr std::string_view FLMainViewControllerClassName = "FLMainViewController";

class OBRegistry;
class UXAlertController;

class FLVKUIApplicationController : public VKUIApplicationController, public UXNavigationControllerDelegate {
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
    // Passed to the base's, when it has them.
    void tabBarController_willDisplayViewController(UXTabBarController* tabBar, UXViewController* controller) override;
    void tabBarController_willTransitionToSize_withTransitionCoordinator(UXTabBarController* tabBar, GFSize size,
                                                                        OBObject* coordinator) override;
    // The root tab controller's tab switch animation, whatever the two controllers.
    Ref<OBObject> tabBarController_animationControllerForTransitionFromViewController_toViewController(
        UXTabBarController* tabBar, UXViewController* from, UXViewController* to) override;

    // The root controller when it is the app's root tab controller, else null.
    UXViewController* mainViewController() const;
    // The presenter ("FLPresenting"): the one the root tab controller hosts, else the nearest above it.
    OBObject* _presenter() const;

    // The store's navigation controllers' delegate calls, passed unchanged to the root tab controller's
    // navigation controller delegate.
    void navigationController_willShowViewController_animated(UXNavigationController* nav, UXViewController* shown, bool animated) override;
    void navigationController_didShowViewController_animated(UXNavigationController* nav, UXViewController* shown, bool animated) override;
    Ref<OBObject> navigationController_animationControllerForOperation_fromViewController_toViewController(
        UXNavigationController* nav, UXNavigationControllerOperation operation, UXViewController* from, UXViewController* to) override;
    Ref<OBObject> navigationController_interactionControllerForAnimationController(UXNavigationController* nav,
                                                                                 OBObject* animator) override;
    void vx_navigationController_dismissChildViewController_animated(UXNavigationController* nav, UXViewController* child, bool animated);
    // How long the launch URL is remembered after the load starts, on the dispatch clock.
    static constexpr double kLaunchURLLifetime = 5;

    static void obRegister(OBRegistry&);

protected:
    FLVKUIApplicationController() = default;
    friend class VKUIApplicationController;

private:
    OBClass* impl_tabBarControllerClass();
    // The presenter gets ready for the overlay; the document goes on.
    bool impl_willPushModalDocument(VKUINavigationDocumentController* stack, const OBDictionary& document, const OBDictionary& options);
    // The root tab controller's answer to the selector, when it answers.
    Ref<OBObject> mainViewControllerAnswer(const char* selector) const;
    // Its navigation controller delegate when that answers the selector (held for the call).
    struct Forward {
        Ref<OBObject> object;
        UXNavigationControllerDelegate* view = nullptr;
        explicit operator bool() const noexcept { return view != nullptr; }
    };
    Forward navigationDelegateAnswering(const char* selector) const;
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
