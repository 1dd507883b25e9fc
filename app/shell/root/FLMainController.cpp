/*
 * Joins the store's application controller to the app's main view controller and fills the tab
 * bar. Set-up makes both, fetches the tab infos and starts listening for reader appearance
 * changes; the infos then pass through one populate step, which filters them by size class and
 * turns them into tab items. Later events arrive as delegate calls, many of them passed on to the
 * main view controller or its flow controller. The theme answers are read from the book that is
 * open at that moment. Callbacks that may come late hold this object weakly.
 */
#include "app/shell/root/FLMainController.h"

#include "app/library/Purchases/TolanoVLAPClient.h"
#include "app/library/screen/FLLibraryViewController.h"
#include "app/mediacore/controllers/VXViewController.h"
#include "app/mediacore/themes/VXTheme.h"
#include "app/shell/presenting/FLAssetPresentingViewController.h"
#include "app/shell/presenting/FLBookFlowController.h"
#include "app/shell/root/FLMainFlowController.h"
#include "app/shell/root/FLRootNavigationController.h"
#include "app/store/FLQKJSFoliansContent.h"
#include "app/store/FLQKJSFoliansTheme.h"
#include "app/store/FLVKClientContext.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/shopface/SPUIMetricsServices.h"
#include "platform/frameworks/shopface/SPUIPreviewViewController.h"
#include "platform/frameworks/shopface/SPUITradewell.h"
#include "platform/frameworks/storeui/VUNavigationController.h"
#include "platform/frameworks/storeui/VUSearchFieldConfiguration.h"
#include "platform/frameworks/storeui/VUSection.h"
#include "platform/frameworks/storeui/VUStorePageViewController.h"
#include "platform/frameworks/storeui/scriptkit/QKAppContext.h"
#include "platform/frameworks/storeui/scriptkit/VKUITabBarItem.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXTabBarItem.h"
#include "platform/ui/UXTraitCollection.h"
#include "platform/ui/UXView.h"

OB_REGISTERS(FLMainController);

namespace {

// Made at the first use, so it does not depend on the order in which static objects of different
// files are initialised.
const Ref<OBLog>& shellLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("folians", "tabs");
    return log;
}

// The notification the reader posts when its appearance (theme, night mode) changes.
constexpr std::string_view kAssetAppearanceDidChange = "DXAssetAppearanceDidChangeNotification";
// Why a finished purchase asks the purchase history again.
constexpr int32_t kPurchaseUpdateReason = 8;

// The names come from the tab infos, so they are checked before an image is looked up. A name that
// does not pass gives null, and the tab is made without that picture.
Ref<UXImage> tabImageNamed(const std::string& name) {
    return FLMainController::isPlainImageName(name) ? UXImage::imageNamed(name) : nullptr;
}

}  // namespace

// Set-up runs after the new object is held by a reference, because it makes weak references to
// itself and hands itself out as a delegate.
Ref<FLMainController> FLMainController::make() {
    Ref<FLMainController> controller = adopt(new FLMainController());
    controller->setUp();
    return controller;
}

void FLMainController::setUp() {
    _vkApplicationController = FLVKUIApplicationController::initWithClientContextClass(obClassOf<FLVKClientContext>());
    // Leaving here keeps the query, the main view controller and the observer empty, which is why
    // the other methods and the destructor check them for null.
    if (!_vkApplicationController) return shellLog()->error("The store's application controller could not be made");
    _vkApplicationController->setDelegate(this);
    VKUIClientContext* context = _vkApplicationController->clientContext();
    _tabBarQuery = FLVKTabBarQuery::initWithBag(context ? context->URLBag().get() : nullptr);
    // The cast gives null when the root is of another class; the store part then still runs, but
    // populating stops at its size-class check.
    _mainViewController = Ref<FLMainViewController>(dynamic_cast<FLMainViewController*>(_vkApplicationController->rootViewController()));
    if (_mainViewController) {
        _mainViewController->setMainDelegate(this);
        _mainViewController->prepareWithApplicationController_tabBarQuery(_vkApplicationController.get(), _tabBarQuery.get());
    }
    if (context) {
        Weak<FLMainController> weak(this);
        // The fetch may finish after this object is gone. The block holds it weakly and takes a
        // strong reference only while it works.
        _tabBarQuery->fetchTabBarItems([weak](const FLVKTabBarInfos* infos, OBError*) {
            Ref<FLMainController> self = weak.lock();
            if (!self) return;
            // A failed or empty fetch falls back to the cached infos, so the bar can still be
            // filled without an answer from the store.
            self->_populateStoreTabBarWithTabBarInfos_animated(infos && !infos->empty() ? *infos : self->_tabBarQuery->cachedTabBarItemInfos(), true);
        });
    }
    // The store services ask this controller for the store's client context; the metrics post through the
    // application controller (a sample's buy click among them).
    SPUITradewell::setupSharedInstanceWithDelegate(this);
    SPUIMetricsServices::setupSharedInstanceWithApplicationController(_vkApplicationController.get());
    Weak<FLMainController> weak(this);
    // No sender is named, so the notification is heard from whichever object posts it. The
    // returned token is kept because the destructor needs it to stop listening.
    _appearanceObserver = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        kAssetAppearanceDidChange, nullptr, nullptr, [weak](OBNotification* note) {
            if (Ref<FLMainController> self = weak.lock()) self->assetAppearanceDidChange(note);
        });
}

// Undoes set-up: the notification, the main delegate and the application delegate all lead back to
// this object, and the two controllers may be held by others and outlive it.
FLMainController::~FLMainController() {
    if (_appearanceObserver) OBNotificationCenter::defaultCenter()->removeObserver(_appearanceObserver.get());
    if (_mainViewController) {
        _mainViewController->setMainDelegate(nullptr);
        _mainViewController->invalidate();
    }
    if (_vkApplicationController) _vkApplicationController->setDelegate(nullptr);
}

// --- Population ----------------------------------------------------------------------------------------------------

void FLMainController::updateTabBarAnimated(bool) {
    // Uses the infos already cached and starts no fetch. The change is made without animation
    // whatever the caller passes.
    if (_tabBarQuery) _populateStoreTabBarWithTabBarInfos_animated(_tabBarQuery->cachedTabBarItemInfos(), false);
}

// Pairs with the push, and may be nested: from a count of 2 the first pop leaves 1 and does
// nothing, the second reaches 0 and populates. Requests refused in between are not queued; this
// one pass from the cache stands in for them. A pop at 0 is ignored, so the count cannot go below
// zero.
void FLMainController::popDisablePopulateTabBarItems() {
    if (_disablePopulateTabBarItemsCount == 0) return;
    if (--_disablePopulateTabBarItemsCount == 0) updateTabBarAnimated(false);
}

// Accepts a bare file name only: "library-tab" passes, "../icon" fails on its slash, and a name of
// exactly the maximum length still passes.
bool FLMainController::isPlainImageName(std::string_view name) {
    if (name.empty() || name.size() > kMaximumImageNameLength || name == "." || name == "..") return false;
    // The length 3 is given so that the NUL belongs to the set; taken as a plain C string, the set
    // would end after the backslash.
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

// Until both size classes are known, the choice between compact and regular tabs would be a guess,
// so populating waits. It also answers NO without a main view controller, which lets the populate
// step use that pointer after this check.
bool FLMainController::hasValidWidthAndHeightTraitCollection() const {
    if (!_mainViewController) return false;
    Ref<UXTraitCollection> traits = _mainViewController->traitCollection();
    return traits && traits->horizontalSizeClass() != UXUserInterfaceSizeClassUnspecified &&
           traits->verticalSizeClass() != UXUserInterfaceSizeClassUnspecified;
}

// Needs a main view controller with traits, so it is called after the check above. One compact
// dimension is enough: regular width with compact height counts as compact.
bool FLMainController::isCompact() const {
    Ref<UXTraitCollection> traits = _mainViewController->traitCollection();
    return traits->horizontalSizeClass() == UXUserInterfaceSizeClassCompact || traits->verticalSizeClass() == UXUserInterfaceSizeClassCompact;
}

Ref<VKUITabBarItem> FLMainController::tabItemForInfo(FLVKTabBarInfo* info) {
    Ref<VKUITabBarItem> item = VKUITabBarItem::initWithTabIdentifier(info->identifier());
    Ref<UXTabBarItem> bar = UXTabBarItem::makeWithTitle_image_tag(info->title(), tabImageNamed(info->imageName()), 0);
    // Without a selected image name the bar item is left with its ordinary image alone.
    if (!info->selectedImageName().empty()) bar->setSelectedImage(tabImageNamed(info->selectedImageName()));
    item->setUnderlyingTabBarItem(bar);
    if (info->isLibraryTab()) {
        // The library's navigation controller is made once and reused by later passes, so its
        // stack survives a rebuild of the tab bar. The other tabs get only a URL and a page class
        // here.
        if (!_libraryTabRootViewController) {
            Ref<FLLibraryViewController> screen = FLLibraryViewController::initWithTabBarItem(bar.get());
            _libraryTabRootViewController = FLLibraryNavigationController::initWithRootViewController(screen.get());
            // Set only when the controller is made; the reused one keeps this delegate.
            if (_mainViewController) _libraryTabRootViewController->setDelegate(_mainViewController->navigationControllerDelegate());
        }
        _libraryTabRootViewController->appNavigationController()->setOverrideNavigationController(_libraryTabRootViewController.get());
        // Each pass makes a new bar item, so the reused controller must be given the current one.
        _libraryTabRootViewController->setTabBarItem(bar.get());
        item->setCustomRootViewController(_libraryTabRootViewController.get());
    } else {
        item->setRootURL(info->url().get());
        item->setRootViewControllerClass(obClassOf<VUStorePageViewController>());
    }
    return item;
}

// The one way into the tab bar, for fetched and cached infos alike. It does nothing while
// populating is disabled, without infos, or before the size classes are known, and leaves the
// present tabs as they are.
void FLMainController::_populateStoreTabBarWithTabBarInfos_animated(const FLVKTabBarInfos& infos, bool animated) {
    if (_disablePopulateTabBarItemsCount > 0 || infos.empty() || !_vkApplicationController || !hasValidWidthAndHeightTraitCollection()) return;
    // The calls below reach other objects, which could drop the last outside reference; this one
    // keeps the object alive to the end.
    Ref<FLMainController> keep(this);
    const bool compact = isCompact();
    std::vector<Ref<VKUITabBarItem>> items;
    // An info may support both layouts or one. In a compact layout an info that supports only
    // regular is skipped, and the others keep their order.
    for (const Ref<FLVKTabBarInfo>& info : infos)
        if (info && (compact ? info->supportsCompact() : info->supportsRegular())) items.push_back(tabItemForInfo(info.get()));
    // The first filling sets the items outright, so the animated flag matters only once there are
    // tabs to change.
    if (_vkApplicationController->tabBarItems().empty()) {
        _vkApplicationController->setTabBarItems(items);
    } else if (animated) {
        _vkApplicationController->updateTabBarWithItems_animated(items, true);
    } else {
        // Open books are seen to before the items are replaced, as the replaced tabs may be the
        // ones they were opened over. Both steps share one block so that neither animates.
        UXView::performWithoutAnimation([&] {
            _mainViewController->_ensureAssetsRemainOpenWithTabBarItems(items);
            _vkApplicationController->updateTabBarWithItems_animated(items, false);
        });
    }
    // The theme is applied only to a view that is already loaded; the updates count is refreshed
    // either way.
    if (_mainViewController->isViewLoaded()) _mainViewController->_updateCurrentThemeAnimated(animated);
    _mainViewController->_updateCurrentUpdatesCount();
}

// --- The application controller's delegate --------------------------------------------------------------------------

Ref<OBObject> FLMainController::clientContext() const {
    return Ref<OBObject>(_vkApplicationController ? _vkApplicationController->clientContext() : nullptr);
}

void FLMainController::application_didFailToLoadWithError(OBObject* application, OBError* error) {
    shellLog()->error("Application failed to load {%@} -- {%@}", application ? application->description() : std::string("(none)"),
                      error ? error->description() : std::string("(none)"));
}

// Hands the items in their present order to the query, which is where the infos for the next pass
// come from.
void FLMainController::applicationDidCustomizeTabBarItems(OBObject*) {
    if (_tabBarQuery && _vkApplicationController) _tabBarQuery->updateTabBarInfoOrderingWithTabBarItems(_vkApplicationController->tabBarItems());
}

void FLMainController::applicationDidChangeClientContext(OBObject*) {
    if (!_tabBarQuery || !_vkApplicationController) return;
    VKUIClientContext* context = _vkApplicationController->clientContext();
    // The new bag has to be in place before the fetch starts. A context without a bag, or no
    // context, sets null.
    _tabBarQuery->setBag(context ? context->URLBag().get() : nullptr);
    Weak<FLMainController> weak(this);
    _tabBarQuery->fetchTabBarItems([weak](const FLVKTabBarInfos* infos, OBError* error) {
        Ref<FLMainController> self = weak.lock();
        if (!self) return;
        // Unlike the first fetch, a failure here does not turn to the cache: it is logged and the
        // tabs on screen stay.
        if (!infos || infos->empty())
            return shellLog()->error("Failed to fetch tab bar items -- %@", error ? error->description() : std::string("(none)"));
        self->_populateStoreTabBarWithTabBarInfos_animated(*infos, true);
    });
}

// The purchase itself is not looked at; its completion only prompts the update, with no completion
// block to call back.
void FLMainController::application_didCompletePurchase(OBObject*, OBObject*) {
    if (TolanoVLAPClient* client = TolanoVLAPClient::sharedClient()) client->updatePolitely_reason_completion(false, kPurchaseUpdateReason, nullptr);
}

Ref<OBObject> FLMainController::legacyScriptInterfaceForApplication(OBObject*) {
    Ref<OBObject> store = _mainViewController ? _mainViewController->storeController() : nullptr;
    // The store controller is asked by name, so one that does not answer this selector gives null
    // instead of a failed call. The selector is looked up once.
    static const OBSel make = obSel("newScriptInterface");
    return store && obRespondsToSelector(store.get(), make) ? obSendBoxed(store.get(), make).object() : nullptr;
}

// Chooses by the item. No item gives an empty white controller; the search and featured tabs get
// the app's own root controller at any width; other tabs give null in compact width, and otherwise
// a store controller with a search field.
Ref<OBObject> FLMainController::application_navigationControllerWithTabBarItem(OBObject*, VKUITabBarItem* item) {
    if (!item) {
        Ref<VUNavigationController> plain = VUNavigationController::initWithSection_rootViewController(VUSection::make("", 0).get(), nullptr);
        plain->view()->setBackgroundColor(UXColor::whiteColor());
        return plain;
    }
    const std::string& id = item->tabIdentifier();
    if (id == kFLVKTabBarInfoIdentifierSearch || id == kFLVKTabBarInfoIdentifierFeatured) return FLRootNavigationController::make();
    // Only the width counts here, unlike in isCompact: a regular width with a compact height still
    // gets the store controller.
    if (_mainViewController && _mainViewController->traitCollection()->horizontalSizeClass() == UXUserInterfaceSizeClassCompact) return nullptr;
    Ref<VUSection> section = VUSection::make(id, 0);
    Ref<VUSearchFieldConfiguration> search = VUSearchFieldConfiguration::defaultConfigurationWithClientInterface(clientContext().get());
    search->loadFromDictionary(OBDictionary{{"placeholder", OBValue(OBBundle::localizedStringForClass(obClassOf<FLMainController>(), "search store"))}});
    section->setSearchFieldConfiguration(search.get());
    UXTabBarItem* bar = item->underlyingTabBarItem();
    // The section and the controller take the pictures and the bar item from the tab when it has
    // one; without it they keep their defaults.
    if (bar) {
        section->setImage(bar->image().get());
        section->setSelectedImage(bar->selectedImage().get());
    }
    Ref<VUNavigationController> nav = VUNavigationController::initWithSection_rootViewController(section.get(), nullptr);
    if (bar) nav->setTabBarItem(bar);
    return nav;
}

void FLMainController::applicationDidChangeSelectedViewController(OBObject*) {
    if (!_mainViewController) return;
    _mainViewController->_updateCurrentThemeAnimated(false);
    _mainViewController->_updateOrientationBasedOnTargetViewController();
    if (FLMainFlowController* flow = _mainViewController->mainFlowController()) {
        // The change of tab has already happened, so the flow controller gets the "will" and "did"
        // calls one after the other, both without animation.
        flow->presenterVisibleViewControllerWillChangeAnimated(false);
        flow->presenterVisibleViewControllerDidChangeAnimated(false);
    }
}

// Both objects are built on the application's context but placed in the script context, where
// scripts find them as FoliansTheme and FoliansContent. If either context is absent, nothing is
// placed.
void FLMainController::application_evaluateAppJavaScriptInContext_ScriptContext(OBObject*, QKAppContext* appContext, QKAppContext* scriptContext) {
    if (!appContext || !scriptContext) return;
    Ref<FLQKJSFoliansTheme> theme = FLQKJSFoliansTheme::initWithAppContext_appearanceDelegate(appContext, this);
    // Remembered so that a later appearance change can be passed to it. Another evaluation
    // replaces it, and only the latest theme object is then told.
    _jsFoliansTheme = theme;
    scriptContext->setObject_forKey(OBValue(Ref<OBObject>(theme)), "FoliansTheme");
    OBObject* books = _mainViewController ? _mainViewController->bookPresenter() : nullptr;
    scriptContext->setObject_forKey(OBValue(Ref<OBObject>(FLQKJSFoliansContent::initWithAppContext_bookPresenter(appContext, books))), "FoliansContent");
}

void FLMainController::applicationDidChangeNavigationStack(OBObject*) {
    // Without a main view controller or its flow controller there is nothing to pop.
    if (FLMainFlowController* flow = _mainViewController ? _mainViewController->mainFlowController() : nullptr)
        flow->presenterPopToRootAnimated_completion(false, nullptr);
}

void FLMainController::assetAppearanceDidChange(OBNotification*) {
    // Before the first script evaluation the cast gives null, and the notification is ignored.
    if (auto* theme = dynamic_cast<FLQKJSFoliansTheme*>(_jsFoliansTheme.get())) theme->themeDidChange(this);
}

// --- Theme answers ------------------------------------------------------------------------------------------------

UXViewController* FLMainController::_themedBookViewController() {
    // Walks from the flow controller to the open book, its presenter and the reader inside. Each
    // step passes null on, so no open book, another kind of presenter or a reader that is not a
    // VXViewController all end in null. The result is a borrowed pointer.
    FLBookFlowController* books = _mainViewController ? _mainViewController->bookFlowController() : nullptr;
    Ref<UXViewController> open = books ? books->bookPresenterCurrentlyOpenBook() : nullptr;
    auto* presenter = dynamic_cast<FLAssetPresentingViewController*>(open.get());
    UXViewController* reader = presenter ? dynamic_cast<UXViewController*>(presenter->assetPresenterAssetViewController()) : nullptr;
    return dynamic_cast<VXViewController*>(reader);
}

VXTheme* FLMainController::_themeFromBookViewController() {
    auto* themed = dynamic_cast<VXViewController*>(_themedBookViewController());
    return themed ? themed->theme() : nullptr;
}

// An empty name means that no themed book is open.
std::string FLMainController::currentThemeNameForSender(OBObject*) {
    VXTheme* theme = _themeFromBookViewController();
    return theme ? theme->stableIdentifier() : std::string();
}

// Black text here and white background below are the fallback pair, used without a themed book.
// Each is also used alone when the theme lacks just that colour.
Ref<UXColor> FLMainController::currentTextColorForSender(OBObject*) {
    VXTheme* theme = _themeFromBookViewController();
    Ref<UXColor> color = theme ? theme->contentTextColor() : nullptr;
    return color ? color : UXColor::blackColor();
}

Ref<UXColor> FLMainController::currentBackgroundColorForSender(OBObject*) {
    VXTheme* theme = _themeFromBookViewController();
    Ref<UXColor> color = theme ? theme->contentBackgroundColor() : nullptr;
    return color ? color : UXColor::whiteColor();
}

// These strings are how callers that ask by name reach the methods, so renaming a method must
// leave its string as it is. The adopted protocols cover the roles set-up gives this object:
// application delegate, main view controller delegate, appearance delegate and store service
// delegate.
void FLMainController::obRegister(OBRegistry& r) {
    using C = FLMainController;
    r.def<C, OBObject>("FLMainController")
        .adopts("FLVKUIApplicationDelegate")
        .adopts(FLMainViewControllerDelegateProtocolName)
        .adopts("DXAssetAppearanceDelegate")
        .adopts("SPUITradewellDelegate")
        .exposed("updateTabBarAnimated:", &C::updateTabBarAnimated)
        .exposed("populateTabBarItems", &C::populateTabBarItems)
        .exposed("pushDisablePopulateTabBarItems", &C::pushDisablePopulateTabBarItems)
        .exposed("popDisablePopulateTabBarItems", &C::popDisablePopulateTabBarItems)
        .exposed("clientContext", &C::clientContext)
        .exposed("shouldShowExplicitRestrictionAlertOnLaunch", &C::shouldShowExplicitRestrictionAlertOnLaunch)
        .exposed("application:didFailToLoadWithError:", &C::application_didFailToLoadWithError)
        .exposed("applicationDidCustomizeTabBarItems:", &C::applicationDidCustomizeTabBarItems)
        .exposed("applicationDidChangeClientContext:", &C::applicationDidChangeClientContext)
        .exposed("application:didCompletePurchase:", &C::application_didCompletePurchase)
        .exposed("legacyScriptInterfaceForApplication:", &C::legacyScriptInterfaceForApplication)
        .exposed("application:navigationControllerWithTabBarItem:", &C::application_navigationControllerWithTabBarItem)
        .exposed("applicationDidChangeSelectedViewController:", &C::applicationDidChangeSelectedViewController)
        .exposed("application:evaluateAppJavaScriptInContext:ScriptContext:", &C::application_evaluateAppJavaScriptInContext_ScriptContext)
        .exposed("applicationDidChangeNavigationStack:", &C::applicationDidChangeNavigationStack)
        .exposed("currentThemeNameForSender:", &C::currentThemeNameForSender)
        .exposed("currentTextColorForSender:", &C::currentTextColorForSender)
        .exposed("currentBackgroundColorForSender:", &C::currentBackgroundColorForSender)
        .exposed("mainViewController", &C::mainViewController)
        .exposed("vkApplicationController", &C::vkApplicationController)
        .exposed("disablePopulateTabBarItemsCount", &C::disablePopulateTabBarItemsCount);
}
