#pragma once
// The store tab bar: it makes the script store's application controller (whose tab bar controller is the
// root tab controller) and the store's tab query, prepares the root tab controller, and turns the tab infos
// into tabs: the library tab holds the library screen (made once and kept across every later tab set), every
// other tab a store page at the tab's address. Population waits while it is pushed off (a nesting count),
// and while the root tab controller has no size class. It answers the application controller as its
// delegate (a navigation controller per tab, the script's globals, purchases, client-context and tab-order
// changes) and the store script's theme questions. Main thread only.

#include "app/shell/root/FLLibraryNavigationController.h"
#include "app/shell/root/FLMainViewController.h"
#include "app/shell/root/FLMainViewControllerDelegate.h"
#include "app/store/FLVKTabBarInfo.h"
#include "app/store/FLVKTabBarQuery.h"
#include "app/store/FLVKUIApplicationController.h"

#include <cstdint>
#include <string>
#include <string_view>

class OBError;
class OBNotification;
class OBRegistry;
class QKAppContext;
class UXColor;
class VKUITabBarItem;
class VXTheme;

class FLMainController : public OBObject, public FLMainViewControllerDelegate {
public:
    // "init"
    static Ref<FLMainController> make();
    ~FLMainController() override;

    FLVKUIApplicationController* vkApplicationController() const noexcept { return _vkApplicationController.get(); }
    FLMainViewController* mainViewController() const noexcept { return _mainViewController.get(); }
    FLVKTabBarQuery* tabBarQuery() const noexcept { return _tabBarQuery.get(); }
    uint64_t disablePopulateTabBarItemsCount() const noexcept { return _disablePopulateTabBarItemsCount; }
    UXNavigationController* libraryTabRootViewController() const override { return _libraryTabRootViewController.get(); }
    OBObject* jsFoliansTheme() const noexcept { return _jsFoliansTheme.get(); }

    // --- Population ----------------------------------------------------------------------------------------
    // From the cached tab infos, not animated.
    void updateTabBarAnimated(bool animated) override;
    void populateTabBarItems() { updateTabBarAnimated(false); }
    void pushDisablePopulateTabBarItems() { ++_disablePopulateTabBarItemsCount; }
    // The pop that brings the count to 0 populates once; a pop at 0 is ignored.
    void popDisablePopulateTabBarItems();
    void _populateStoreTabBarWithTabBarInfos_animated(const FLVKTabBarInfos& infos, bool animated);
    // A tab image: a plain name of an image in the bundle (no path, nothing outside it), else none.
    static bool isPlainImageName(std::string_view name);
    static constexpr size_t kMaximumImageNameLength = 255;

    // --- The application controller's delegate ----------------------------------------------------------------
    Ref<OBObject> clientContext() const;
    bool shouldShowExplicitRestrictionAlertOnLaunch() const { return true; }
    void application_didFailToLoadWithError(OBObject* application, OBError* error);
    void applicationDidCustomizeTabBarItems(OBObject* application);
    void applicationDidChangeClientContext(OBObject* application);
    void application_didCompletePurchase(OBObject* application, OBObject* purchase);
    Ref<OBObject> legacyScriptInterfaceForApplication(OBObject* application);
    Ref<OBObject> application_navigationControllerWithTabBarItem(OBObject* application, VKUITabBarItem* item);
    void applicationDidChangeSelectedViewController(OBObject* application);
    void application_evaluateAppJavaScriptInContext_ScriptContext(OBObject* application, QKAppContext* appContext, QKAppContext* scriptContext);
    void applicationDidChangeNavigationStack(OBObject* application);
    void assetAppearanceDidChange(OBNotification* notification);

    // --- The store script's theme questions (DXAssetAppearanceDelegate) --------------------------------------------
    // The open book's reader, when it is a themed view controller.
    UXViewController* _themedBookViewController();
    VXTheme* _themeFromBookViewController();
    std::string currentThemeNameForSender(OBObject* sender);
    Ref<UXColor> currentTextColorForSender(OBObject* sender);
    Ref<UXColor> currentBackgroundColorForSender(OBObject* sender);

    static void obRegister(OBRegistry&);

private:
    FLMainController() = default;
    void setUp();
    Ref<VKUITabBarItem> tabItemForInfo(FLVKTabBarInfo* info);
    // The root tab controller's size classes are both known.
    bool hasValidWidthAndHeightTraitCollection() const;
    bool isCompact() const;

    Ref<OBObject> _jsFoliansTheme;
    Ref<FLVKUIApplicationController> _vkApplicationController;
    Ref<FLMainViewController> _mainViewController;
    uint64_t _disablePopulateTabBarItemsCount = 0;
    Ref<FLVKTabBarQuery> _tabBarQuery;
    Ref<FLLibraryNavigationController> _libraryTabRootViewController;
    Ref<OBObject> _appearanceObserver;
};
