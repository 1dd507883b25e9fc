#pragma once
// The script-driven store application: it loads the store's script (the bag's
// "vyn-script-application" address, from a host the bag trusts, at most
// kMaximumScriptBytes) once, runs it in its own script context under the
// script budget, and builds the tabs and document stacks the script declares
// on the tab bar controller of the class its subclass names. Blocks queued
// before the load run once each, in order, when it succeeds; a failed load
// leaves the application unloaded with its error and releases them unrun.
// Main thread only.
//
// Delegate messages, each optional: application:evaluateAppJavaScriptInContext:ScriptContext:
// (before the script runs; the app puts its objects in), applicationDidLoad:,
// application:didFailToLoadWithError:.
//
// It is its tab bar controller's delegate: a tab about to show tints the bar by its
// style, and a size change lays out again, at the new size, the tabs that are off
// screen (the shown one and the overlay follow the window). The tab bar's changes of
// tabs and More list are posted as VUTabBarConfigurationChangedNotification.

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/storefw/VIStoreURLOperation.h"
#include "platform/frameworks/storefw/VIStoreURLOperationDelegate.h"
#include "platform/frameworks/storeui/scriptkit/QKAppContext.h"
#include "platform/frameworks/storeui/scriptkit/VKUIApplicationScriptObject.h"
#include "platform/frameworks/storeui/scriptkit/VKUIClientContext.h"
#include "platform/frameworks/storeui/scriptkit/VKUINavigationDocumentController.h"
#include "platform/frameworks/storeui/scriptkit/VKUITabBarController.h"
#include "platform/frameworks/storeui/scriptkit/VKUITabBarItem.h"
#include "platform/frameworks/storeui/scriptkit/VKUIURL.h"
#include "platform/frameworks/storeui/scriptkit/VKUIURLResolver.h"
#include "platform/ui/UXTabBarControllerDelegate.h"
#include "platform/web/script/ScriptContext.h"

#include <functional>
#include <string>
#include <vector>

class OBRegistry;

inline constexpr std::string_view VKUIScriptApplicationBagKey = "vyn-script-application";
inline constexpr std::string_view VKUIErrorDomain = "VKUIErrorDomain";
enum VKUIErrorCode : int64_t {
    VKUIErrorNoScriptAddress = 1,  // the bag names no web address for the script
    VKUIErrorUntrustedHost = 2,    // the script's host is not one the bag trusts
    VKUIErrorLoadFailed = 3,       // the request failed (the underlying error under "underlying")
    VKUIErrorScriptTooLarge = 4,
    VKUIErrorScriptFailed = 5,     // it threw or ran past its time while starting
};

class VKUIApplicationController : public OBObject, public VIStoreURLOperationDelegate, public UXTabBarControllerDelegate {
public:
    using Block = std::function<void(QKAppContext*)>;

    static Ref<VKUIApplicationController> initWithClientContextClass(OBClass* contextClass);
    ~VKUIApplicationController() override;

    VKUIClientContext* clientContext() const noexcept { return _clientContext.get(); }
    VKUITabBarController* tabBarController() const noexcept { return _tabBarController.get(); }
    UXViewController* rootViewController() const noexcept { return _tabBarController.get(); }
    void setDelegate(OBObject* delegate) { _delegate = Weak<OBObject>(delegate); }
    Ref<OBObject> delegate() const { return _delegate.lock(); }

    // Dispatched: the class of the tab bar controller (a VKUITabBarController).
    OBClass* tabBarControllerClass();

    // Loading: once, however often asked, while a load is under way or done.
    void loadApplication() { loadApplicationWithOptions({}); }
    // Dispatched. "url" among the options: shown once loaded.
    void loadApplicationWithOptions(const OBDictionary& options);
    static OBDictionary applicationOptionsWithLaunchOptions(const OBDictionary& launchOptions);
    bool isLoaded() const noexcept { return _state == State::Loaded; }
    bool isLoading() const noexcept { return _state == State::Loading; }
    OBError* loadError() const noexcept { return _loadError.get(); }
    // Run at once when loaded, else once the load succeeds (released unrun when it fails).
    void evaluateBlockWhenLoaded(Block block);
    void setScriptTimeLimit(double seconds) { _scriptTimeLimit = seconds; }
    static constexpr size_t kMaximumScriptBytes = 4u << 20;

    // Tabs, in bar order.
    std::vector<Ref<VKUITabBarItem>> tabBarItems() const;
    // Keeps the tabs the items name, in their order, each shown by its item's bar item. A new tab's stack is the
    // item's custom root view controller when that is a navigation controller, else the delegate's answer to
    // "application:navigationControllerWithTabBarItem:", else an empty one; an empty stack starts with a page of
    // the item's root view controller class at its root address (a store page), when it names both.
    void updateTabBarWithItems_animated(const std::vector<Ref<VKUITabBarItem>>& items, bool animated);
    void setTabBarItems(const std::vector<Ref<VKUITabBarItem>>& items) { updateTabBarWithItems_animated(items, false); }
    // Dispatched: the tab's navigation controller, or null (nothing changes) for an unknown identifier.
    UXViewController* selectTabWithIdentifier(const std::string& identifier);
    std::string selectedTabIdentifier() const;
    VKUINavigationDocumentController* documentControllerForTabIdentifier(const std::string& identifier) const;
    VKUINavigationDocumentController* selectedDocumentController() const;
    VKUINavigationDocumentController* modalDocumentController() const noexcept { return _modalDocuments.get(); }

    // Dispatched: a store address shown on the selected tab (loading the application with it first when needed),
    // through a URL resolver: the script's onShowURL may answer the document, else the address's web form is pushed.
    void showExternalURL(VKUIURL* url);
    // Dispatched: a resolver finished; its document goes on the selected tab.
    void URLResolver_didFinishWithResult(OBObject* resolver, const OBDictionary& result);
    // Dispatched: a tab's (or the overlay's) stack changed.
    void navigationDocumentStackDidChange(VKUINavigationDocumentController* stack);
    // Dispatched: asked before a document goes on the modal stack; NO keeps it out (the base lets it).
    bool modalDocumentController_willPushDocument_options(VKUINavigationDocumentController* stack, const OBDictionary& document,
                                                          const OBDictionary& options);
    void suspendApplicationWithOptions(const OBDictionary& options);
    void resumeApplicationWithOptions(const OBDictionary& options);

    // Dispatched: the tab bar controller's controllers again from the tabs (and the overlay while it shows).
    void _reloadRootViewControllers();
    // The bar takes the tint style of the tab that shows the controller (the toolkit's look for none).
    void tintTabBarWithViewController(UXViewController* controller);
    static constexpr int64_t kBarTintStyleDark = 1;
    // The tab bar controller's delegate calls.
    void tabBarController_willDisplayViewController(UXTabBarController* tabBar, UXViewController* controller) override;
    void tabBarController_willTransitionToSize_withTransitionCoordinator(UXTabBarController* tabBar, GFSize size,
                                                                        OBObject* coordinator) override;

    QKAppContext* appContext() const noexcept { return _appContext.get(); }
    // Called by the script's "App" object.
    bool setTabsFromScript(const OBArray& tabs);

    void operation_finishedWithOutput(VIStoreURLOperation* operation, const OBValue& output) override;
    void operation_failedWithError(VIStoreURLOperation* operation, OBError* error) override;

    static void obRegister(OBRegistry&);

protected:
    VKUIApplicationController() = default;
    template <class T>
    static Ref<T> makeWithClientContextClass(OBClass* contextClass) {
        Ref<T> c = adopt(new T());
        if (!c->setUp(contextClass)) return nullptr;
        return c;
    }

private:
    enum class State { Unloaded, Loading, Loaded };
    struct Tab {
        std::string identifier;
        Ref<VKUITabBarItem> item;
        Ref<UXNavigationController> navigationController;
        Ref<VKUINavigationDocumentController> documents;
    };
    bool setUp(OBClass* contextClass);
    OBClass* impl_tabBarControllerClass();
    void impl_loadApplicationWithOptions(const OBDictionary& options);
    UXViewController* impl_selectTab(const std::string& identifier);
    void impl_showExternalURL(VKUIURL* url);
    void impl_resolverDidFinish(OBObject* resolver, const OBDictionary& result);
    OBDictionary scriptDocumentForURL(VKUIURL* url);
    // The overlay shows while the modal stack holds documents.
    void impl_stackDidChange(VKUINavigationDocumentController* stack);
    bool impl_willPushModalDocument(VKUINavigationDocumentController*, const OBDictionary&, const OBDictionary&) { return true; }
    // Each stack's navigation controller has the application controller as its delegate when it
    // adopts the protocol (the app's subclass does), and its bag keys go through the client context.
    void attachStack(UXNavigationController* navigationController, VKUINavigationDocumentController* stack);
    void loadScriptFrom(const OBValue& address, const OBValue& trustedDomains);
    void runScript(const std::string& text, const std::string& sourceURL);
    void failLoad(Ref<OBError> error);
    void finishLoad();
    Tab makeTab(std::string identifier);
    Tab makeTabForItem(const Ref<VKUITabBarItem>& item);
    Ref<UXNavigationController> navigationControllerForItem(VKUITabBarItem* item);
    void syncTabBar() { _reloadRootViewControllers(); }
    void impl_reloadRootViewControllers();
    void tellDelegate(const char* selector, const OBValue& argument);
    void callScript(const char* function, const OBArray& arguments);

    Ref<VKUIClientContext> _clientContext;
    Ref<VKUITabBarController> _tabBarController;
    Ref<VKUINavigationDocumentController> _modalDocuments;
    Ref<UXNavigationController> _modalNavigationController;
    Weak<OBObject> _delegate;
    State _state = State::Unloaded;
    uint64_t _loadGeneration = 0;
    OBDictionary _options;
    Ref<OBError> _loadError;
    std::vector<Block> _queuedBlocks;
    Ref<VIStoreURLOperation> _operation;
    Ref<QKAppContext> _appContext;
    Ref<VKUIApplicationScriptObject> _scriptObject;
    double _scriptTimeLimit = kScriptDefaultTimeLimit;
    std::vector<Tab> _tabs;
    std::vector<Ref<VKUIURLResolver>> _resolvers;
    Ref<OBObject> _configurationRelay;
};
