#pragma once
// The app's client controller of the legacy store: one class-level shared
// controller that every store page consults. It maps the framework's bag
// identifiers onto the app's bag keys, holds the view-controller factory,
// builds the tab bar from its sections through the hooks a subclass
// overrides, and hears each page's load (pageDidLoad:withSuccess:). It is its
// tab bar controller's delegate: a tap on the tab already shown tells that tab's
// top store page tabBarControllerDidReselectTabBarItem:.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/ui/UXTabBarControllerDelegate.h"

#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class OBRegistry;
class UXNavigationController;
class UXTabBarController;
class UXViewController;
class VUScriptInterface;
class VUSection;
class VUStorePageViewController;
class VUViewControllerContext;
class VUViewControllerFactory;
class VUNavigationController;
class VSDownloadQueue;

inline constexpr std::string_view VUURLBagKeySearch = "VUURLBagKeySearch";
inline constexpr std::string_view VUURLBagKeySearchHints = "VUURLBagKeySearchHints";
inline constexpr size_t VUMaximumRestoredControllersPerTab = 32;

class VUClientApplicationController : public OBObject, public UXTabBarControllerDelegate {
public:
    static Ref<VUClientApplicationController> initWithClientIdentifier(std::string clientIdentifier);
    static Ref<VUClientApplicationController> sharedController();
    static void setSharedController(VUClientApplicationController* controller);

    const std::string& clientIdentifier() const noexcept { return _clientIdentifier; }
    void setURLBagKey_forIdentifier(const std::string& key, const std::string& identifier);
    // The app's key for the identifier; the identifier itself when none is set.
    std::string URLBagKeyForIdentifier(const std::string& identifier) const;
    Ref<VUViewControllerFactory> viewControllerFactory() const;
    void setViewControllerFactory(VUViewControllerFactory* factory);
    OBArray offeredAssetTypes() const;
    void setOfferedAssetTypes(OBArray types);

    // The store's tabs: one navigation controller per section shown, its root from the hook. A change
    // drops the tab bar built from the old ones; the next one built posts VUTabBarConfigurationChangedNotification.
    void setSections(std::vector<Ref<VUSection>> sections);
    UXTabBarController* tabBarController();
    UXTabBarController* existingTabBarController() const noexcept { return _tabBarController.get(); }
    // The store's navigation controller on top: one presented over the tab bar (the topmost), else the
    // selected tab's; null without a tab bar.
    UXNavigationController* topNavigationController() const;
    // What each tab shows above its root, by section identifier: arrays of the controllers' contexts as
    // property lists. Set before the tab bar is built, each tab gets those controllers back
    // (tabBarController:viewControllerForContext:, at most VUMaximumRestoredControllersPerTab a tab).
    OBDictionary copyArchivedTabContexts() const;
    void setArchivedTabContexts(OBDictionary contexts);
    // Drops the tab bar controller (a memory warning with the store off screen).
    void tearDownUI();
    // Posts VUTabBarConfigurationChangedNotification (object: the tab bar controller) whenever the tab bar
    // controller's tabs are set or its More list changes, until the token answered is removed from the
    // default centre, and VUTabBarControllerDidLoadNotification once, when the tabs are first set (not
    // empty). The store's tab bar controllers (the script store's too) go through this.
    static Ref<OBObject> relayTabBarConfigurationChanges(UXTabBarController* tabBar);

    // Hooks, each dispatched for the app's subclass.
    Ref<UXViewController> tabBarController_rootViewControllerForSection(UXTabBarController* tabBar, VUSection* section);
    bool tabBarController_shouldShowSection(UXTabBarController* tabBar, VUSection* section);
    // Type 1: a new store page; any other: the context's own controller; either then restores the context.
    Ref<UXViewController> tabBarController_viewControllerForContext(UXTabBarController* tabBar, VUViewControllerContext* context);
    void pageDidLoad_withSuccess(VUStorePageViewController* page, bool success);
    void becomeActive();
    void resignActive();
    bool isActive() const noexcept { return _active; }
    bool isStoreEnabled();
    bool canShowErrorAlerts();
    // The store's download queue a book's download is paused and resumed through.
    Ref<VSDownloadQueue> downloadQueue() const;
    void setDownloadQueue(VSDownloadQueue* queue);
    // Pauses the book's running download, or resumes its paused or failed one (a resumed paused one first
    // in the queue when asked). The book is found by its "assetID" (the store item) or "temporaryAssetID".
    // Dispatched for the app's subclass.
    void toggleDownloadPausedForBook_prioritizeOnResume(OBObject* book, bool prioritizeOnResume);
    bool tabBarController_shouldSelectViewController(UXTabBarController* tabBar, UXViewController* controller) override;
    void tabBarController_didSelectViewController(UXTabBarController* tabBar, UXViewController* controller) override;
    // The script interface of a new page (a new VUScriptInterface unless the subclass makes its own).
    Ref<VUScriptInterface> newScriptInterface();

    static void obRegister(OBRegistry&);

protected:
    explicit VUClientApplicationController(std::string clientIdentifier);
    ~VUClientApplicationController() override;

    // The base hooks, for a subclass that adds to them.
    Ref<UXViewController> impl_rootForSection(UXTabBarController* tabBar, VUSection* section);
    bool impl_shouldShowSection(UXTabBarController*, VUSection*) { return true; }
    Ref<UXViewController> impl_viewControllerForContext(UXTabBarController* tabBar, VUViewControllerContext* context);
    void restoreTab(VUNavigationController* navigation, const std::string& identifier);
    void impl_pageDidLoad(VUStorePageViewController*, bool) {}
    void impl_becomeActive() { _active = true; }
    void impl_resignActive() { _active = false; }
    bool impl_isStoreEnabled() { return true; }
    bool impl_canShowErrorAlerts() { return true; }
    Ref<VUScriptInterface> impl_newScriptInterface();
    void impl_toggleDownloadPaused(OBObject* book, bool prioritizeOnResume);

private:
    std::string _clientIdentifier;
    mutable std::mutex _lock;
    std::map<std::string, std::string> _bagKeys;
    Ref<VUViewControllerFactory> _factory;
    OBArray _offeredAssetTypes;
    std::vector<Ref<VUSection>> _sections;
    Ref<UXTabBarController> _tabBarController;
    Ref<OBObject> _configurationRelay;
    Ref<VSDownloadQueue> _downloadQueue;
    OBDictionary _archivedTabContexts;
    bool _active = false;
    bool _reselecting = false;  // the tap names the tab already shown
};
