#pragma once
// One store page: it loads its request through a store URL operation (the
// section's page by its bag key, or an address given), shows a placeholder
// meanwhile, then the child the factory makes for the answer's type (HTML: a
// web controller). Without a network it shows the factory's lockout controller.
// Each load ends with storePage:finishedWithSuccess:, which by default tells
// the shared client controller pageDidLoad:withSuccess:. A page's protocol (a
// structured page's "protocol"; none for a web page) is taken at each load that
// shows a page, and its orientations are the controller's while it names any.
// A page that has not fetched yet fetches when its view first appears, unless
// _shouldFetchAutomatically (dispatched) says no. A structured page may offer
// a navigation menu of places: a bar button shows it in a popover, and a place
// chosen loads in the page, or shows as a modal page or in an overlay.

#include "platform/frameworks/storefw/VIStoreURLOperationDelegate.h"
#include "platform/frameworks/storeui/VUStorePageProtocol.h"
#include "platform/frameworks/storeui/VUStructuredPage.h"
#include "platform/frameworks/storeui/VUViewController.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"

class OBRegistry;
class UXBarButtonItem;
class UXPopoverController;
class UXTabBarController;
class VIStoreURLOperation;

class VUStorePageViewController : public VUViewController, public VIStoreURLOperationDelegate {
public:
    static Ref<VUStorePageViewController> initWithSection(VUSection* section);

    VSURLRequestProperties* URLRequestProperties() const noexcept { return _properties.get(); }
    // The request loaded in place of the section's page.
    void setURLRequestProperties(VSURLRequestProperties* properties) { _properties = Ref<VSURLRequestProperties>(properties); }
    // Starts a load (dropping one under way).
    void reloadData();
    // Dispatched: how the page fetches its contents (the base: reloadData; a page that builds its request
    // first does that).
    void enqueueFetchOperation();
    // Dispatched: whether the first appearance fetches (the base: yes).
    bool _shouldFetchAutomatically();
    // The page was asked for from outside the store (a link another app opened).
    bool isExternalRequest() const noexcept { return _externalRequest; }
    void setExternalRequest(bool external) { _externalRequest = external; }
    bool hasFetched() const noexcept { return _fetched; }
    // Dispatched: the user tapped the tab that shows the page: above its tab's root the tab goes back to the
    // root, at the root the page loads again.
    void tabBarControllerDidReselectTabBarItem(UXTabBarController* tabBar);
    bool isLoading() const noexcept { return bool(_operation); }
    // The child shown now (placeholder, page or lockout); null before the first load.
    VUViewController* activeChildViewController() const noexcept { return _activeChild.get(); }

    // Dispatched: the operation's outcome (the app's subclass may keep an error from the base).
    void operation_finishedWithOutput(VIStoreURLOperation* operation, const OBValue& output) override;
    void operation_failedWithError(VIStoreURLOperation* operation, OBError* error) override;
    // Dispatched: the end of each load.
    void storePage_finishedWithSuccess(VUStorePageViewController* page, bool success);
    VUStorePageProtocol* storePageProtocol() const noexcept { return _protocol.get(); }
    // Takes the protocol (an empty one for none), then storePageProtocolDidChange (dispatched; the base
    // has nothing more to do) lets a subclass adjust it.
    void setStorePageProtocol(VUStorePageProtocol* protocol);
    void storePageProtocolDidChange();
    // Dispatched: what shows while a load runs (the factory's placeholder).
    Ref<VUViewController> newPlaceholderViewController();

    // The page's menu: its places with their addresses resolved against the page's, web addresses only.
    const std::vector<VUNavigationMenuItem>& navigationMenuItems() const noexcept { return _navigationMenu; }
    // The bar button that shows the menu (on the right of the page's item while the page has a menu).
    UXBarButtonItem* navigationMenuButton() const noexcept { return _navigationMenuButton.get(); }
    // Shows the menu in a popover from its button (or the page's top when the button is not on screen);
    // false without a menu or a window to show it in.
    bool showNavigationMenu();
    UXPopoverController* navigationMenuPopover() const noexcept { return _navigationMenuPopover.get(); }
    // Takes the menu down and shows the place as it asks; false for an index the menu lacks.
    bool chooseNavigationMenuItemAtIndex(size_t index);

    static void obRegister(OBRegistry&);

protected:
    VUStorePageViewController();
    ~VUStorePageViewController() override;
    friend class UXViewController;

private:
    void impl_finishedWithOutput(VIStoreURLOperation* operation, const OBValue& output);
    void impl_failedWithError(VIStoreURLOperation* operation, OBError* error);
    void impl_storePageFinished(VUStorePageViewController* page, bool success);
    Ref<VUViewController> impl_newPlaceholderViewController();
    void impl_storePageProtocolDidChange() {}
    void impl_enqueueFetchOperation() { reloadData(); }
    bool impl_shouldFetchAutomatically() { return true; }
    void impl_viewWillAppear(bool animated);
    void impl_didReselectTab(UXTabBarController* tabBar);
    uint64_t impl_supportedInterfaceOrientations();
    Ref<VSURLRequestProperties> requestPropertiesForLoad() const;
    Ref<VUViewControllerContext> impl_copyArchivableContext();
    void impl_restoreArchivableContext(VUViewControllerContext* context);
    void showChild(Ref<VUViewController> child);
    void showLockout();
    // A property-list (or JSON) page: the factory's structured controller, or NO when it is no page.
    void showStructuredPage(const OBValue& output, const Ref<OBURL>& pageURL);
    void finishLoad(bool success);
    void setNavigationMenu(const std::vector<VUNavigationMenuItem>& items, const Ref<OBURL>& pageURL);
    Ref<UXViewController> newNavigationMenuContent();
    void navigationMenuItemChosen(OBObject* sender);
    void navigationMenuButtonTapped(OBObject*) { showNavigationMenu(); }
    // A new store page of the section's kind for the address, already fetching.
    Ref<VUStorePageViewController> newPageForURLString(const std::string& URLString);
    void dismissModalPage(OBObject*) { dismissModalViewControllerWithTransition(VUModalTransitionCoverVertical); }

    Ref<VSURLRequestProperties> _properties;
    Ref<VIStoreURLOperation> _operation;
    Ref<VUViewController> _activeChild;
    Ref<VUStorePageProtocol> _protocol = VUStorePageProtocol::make();
    std::vector<VUNavigationMenuItem> _navigationMenu;
    Ref<UXBarButtonItem> _navigationMenuButton;
    Ref<UXPopoverController> _navigationMenuPopover;
    bool _externalRequest = false;
    bool _fetched = false;
};
