/*
 * Runs the store application that a downloaded script drives: it loads the script, gives it a
 * context with the "App" object, and keeps the tabs, the modal stack and the opening of addresses
 * around it. A load goes from the bag's address through a host check and a download to
 * runScript(), and ends in finishLoad() or failLoad(). _state and _loadGeneration keep late
 * answers out, and blocks that need the script wait in _queuedBlocks. The tab bar is filled from
 * _tabs, in the same order. Methods with an impl_ twin reach it by sending their selector through
 * the runtime.
 */
#include "platform/frameworks/storeui/scriptkit/VKUIApplicationController.h"

#include "platform/core/OBClass.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/frameworks/storefw/VIStoreURLOperation.h"
#include "platform/frameworks/storefw/VIURLOperationDataProvider.h"
#include "platform/frameworks/storeui/VUClientApplicationController.h"
#include "platform/frameworks/storeui/VUSection.h"
#include "platform/frameworks/storeui/VUStorePageViewController.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "platform/frameworks/storeui/scriptkit/VKUIApplicationScriptObject.h"
#include "platform/frameworks/storeui/scriptkit/VKUIOverlayContainerViewController.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXTabBar.h"
#include "platform/ui/UXView.h"

OB_REGISTERS(VKUIApplicationController);

namespace {
const Ref<OBLog>& appLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("storeui", "script");
    return log;
}
Ref<OBError> makeLoadError(VKUIErrorCode code, std::string_view description, OBError* underlying = nullptr) {
    OBDictionary info{{"NSLocalizedDescription", OBValue(std::string(description))}};
    // The key is left out when there is no cause, so its presence alone tells that there is one.
    if (underlying) info.set("underlying", OBValue(Ref<OBObject>(underlying)));
    return OBError::make(std::string(VKUIErrorDomain), code, std::move(info));
}
}  // namespace

// Undoes what could still call back: the notification relay, a running download, the script
// context and address resolvers that have not finished.
VKUIApplicationController::~VKUIApplicationController() {
    if (_configurationRelay) OBNotificationCenter::defaultCenter()->removeObserver(_configurationRelay.get());
    if (_operation) _operation->cancel();
    if (_appContext) _appContext->invalidate();
    for (const Ref<VKUIURLResolver>& resolver : _resolvers) resolver->cancel();
}

Ref<VKUIApplicationController> VKUIApplicationController::initWithClientContextClass(OBClass* contextClass) {
    return makeWithClientContextClass<VKUIApplicationController>(contextClass);
}

// Fails only when no client context can be made. An unusable tab bar class is logged and replaced
// by the standard one.
bool VKUIApplicationController::setUp(OBClass* contextClass) {
    _clientContext = VKUIClientContext::makeWithClass(contextClass, {});
    if (!_clientContext) return false;
    OBClass* tabClass = tabBarControllerClass();
    Ref<OBObject> made = tabClass ? tabClass->makeInstance() : nullptr;
    // makeInstance() gives a plain object, so the cast is the test that the chosen class really is
    // a VKUITabBarController; another kind of object ends as null and takes the fallback below.
    _tabBarController = Ref<VKUITabBarController>(dynamic_cast<VKUITabBarController*>(made.get()));
    if (!_tabBarController) {
        appLog()->error("The tab bar controller class %@ is no VKUITabBarController", tabClass ? tabClass->name() : "(none)");
        _tabBarController = VKUITabBarController::make();
    }
    _tabBarController->setDelegate(this);
    // The relay is kept because the destructor needs it to remove the observer.
    _configurationRelay = VUClientApplicationController::relayTabBarConfigurationChanges(_tabBarController.get());
    _modalNavigationController = UXNavigationController::make();
    _modalDocuments = VKUINavigationDocumentController::initWithNavigationController(_modalNavigationController.get());
    _modalDocuments->setModal(true);
    attachStack(_modalNavigationController.get(), _modalDocuments.get());
    return true;
}

// Tab stacks and the modal stack are wired the same way, with this controller as delegate of both
// kinds. A callback therefore has to compare the stack it is given, as impl_stackDidChange() does.
void VKUIApplicationController::attachStack(UXNavigationController* navigationController, VKUINavigationDocumentController* stack) {
    navigationController->setDelegate(this);
    stack->setDelegate(this);
    stack->setClientContext(_clientContext.get());
}

OBClass* VKUIApplicationController::tabBarControllerClass() {
    return obSend<OBClass*>(this, OB_SEL("_tabBarControllerClass"));
}

OBClass* VKUIApplicationController::impl_tabBarControllerClass() { return obClassOf<VKUITabBarController>(); }

OBDictionary VKUIApplicationController::applicationOptionsWithLaunchOptions(const OBDictionary& launchOptions) {
    OBDictionary options;
    if (const OBValue* url = launchOptions.find("url"); url && url->isString()) options.set("url", *url);
    return options;
}

// --- Loading ------------------------------------------------------------------------------

void VKUIApplicationController::loadApplicationWithOptions(const OBDictionary& options) {
    obSend<void>(this, OB_SEL("loadApplicationWithOptions:"), options);
}

void VKUIApplicationController::impl_loadApplicationWithOptions(const OBDictionary& options) {
    // A call during a load or after a finished one does nothing. A failed load sets the state back
    // to Unloaded, so it can be tried again.
    if (_state != State::Unloaded) return;
    _state = State::Loading;
    _options = options;
    _loadError = nullptr;
    // Tells loads apart. A step left over from load 1 that arrives during load 2 holds 1 against
    // the current 2 and is dropped; the state alone would let it through, as it is Loading again.
    const uint64_t generation = ++_loadGeneration;
    Ref<VSURLBag> bag = _clientContext->URLBag();
    // The bag's blocks may outlive this controller; a weak reference lets it go meanwhile, and the
    // step is then skipped.
    Weak<VKUIApplicationController> weak(this);
    // The bag answers on any queue; the load goes on on the main one.
    auto onMain = [weak, generation](std::function<void(VKUIApplicationController*)> step) {
        obDispatchAsync(obDispatchGetMainQueue(), [weak, generation, step = std::move(step)] {
            // The checks are made on the main queue when the step runs, not when the bag answers,
            // since the load may have ended in between.
            Ref<VKUIApplicationController> self = weak.lock();
            if (self && self->_loadGeneration == generation && self->_state == State::Loading) step(self.get());
        });
    };
    // The two values are asked for one after the other, and the outer block holds the bag so that
    // it is still there for the second question. The errors are not read: an address that is no
    // string is refused in loadScriptFrom().
    bag->loadValueForKey_completionBlock(std::string(VKUIScriptApplicationBagKey), [bag, onMain](const OBValue& address, const Ref<OBError>&) {
        bag->loadValueForKey_completionBlock(std::string(VIURLBagTrustedDomainsKey), [address, onMain](const OBValue& trusted, const Ref<OBError>&) {
            onMain([address, trusted](VKUIApplicationController* self) { self->loadScriptFrom(address, trusted); });
        });
    });
}

// Both checks come before a request is made, so an address that is not http(s) or a host outside
// the bag's list is never contacted from here.
void VKUIApplicationController::loadScriptFrom(const OBValue& address, const OBValue& trustedDomains) {
    Ref<OBURL> url = address.isString() ? OBURL::URLWithString(address.string()) : nullptr;
    if (!VKUIURL::isWebURL(url.get())) return failLoad(makeLoadError(VKUIErrorNoScriptAddress, "The store bag names no web address for its script."));
    if (!VIStoreURLOperation::isURL_inTrustedDomains(url.get(), trustedDomains))
        return failLoad(makeLoadError(VKUIErrorUntrustedHost, "The store's script is on a host the bag does not trust."));
    // Kept in the member so that the delegate callbacks can recognise their operation and the
    // destructor can cancel it.
    _operation = VIStoreURLOperation::initWithRequestProperties(VSURLRequestProperties::initWithURL(url->absoluteString()).get());
    _operation->setDataProvider(VIURLOperationDataProvider::make().get());
    // The delegate has to be set before the operation is queued, or its answer could come with
    // nobody to receive it.
    _operation->setDelegate(this);
    VIOperationQueue::mainQueue()->addOperation(_operation.get());
}

void VKUIApplicationController::operation_finishedWithOutput(VIStoreURLOperation* operation, const OBValue& output) {
    // An answer from an operation that is no longer the current one, or that comes outside a load,
    // is ignored.
    if (operation != _operation.get() || _state != State::Loading) return;
    // Clears the member before the script runs, while the local reference keeps the operation
    // alive for its response below.
    Ref<VIStoreURLOperation> done = std::exchange(_operation, nullptr);
    // A script of exactly kMaximumScriptBytes is still accepted.
    if (!output.isData() || output.data().length() > kMaximumScriptBytes)
        return failLoad(makeLoadError(VKUIErrorScriptTooLarge, "The store's script is too large."));
    Ref<OBHTTPURLResponse> response = done->response();
    // The length is passed explicitly, so a zero byte in the data does not cut the text short. The
    // response's address names the source; without one the bag key stands in.
    runScript(std::string(reinterpret_cast<const char*>(output.data().bytes()), output.data().length()),
              response && response->URL() ? response->URL()->absoluteString() : std::string(VKUIScriptApplicationBagKey));
}

void VKUIApplicationController::operation_failedWithError(VIStoreURLOperation* operation, OBError* error) {
    if (operation != _operation.get() || _state != State::Loading) return;
    _operation = nullptr;
    failLoad(makeLoadError(VKUIErrorLoadFailed, "The store's script could not be loaded.", error));
}

// Prepares the context, runs the text, then calls onLaunch. The order matters: the time limit has
// to be set before script runs, and "App" and the delegate's additions have to exist before the
// text, whose top level may use them. The state stays Loading throughout, so blocks handed to
// evaluateBlockWhenLoaded() meanwhile wait for finishLoad().
void VKUIApplicationController::runScript(const std::string& text, const std::string& sourceURL) {
    _appContext = QKAppContext::make();
    _appContext->setTimeLimit(_scriptTimeLimit);
    _scriptObject = VKUIApplicationScriptObject::initWithAppContext_applicationController(_appContext.get(), this);
    _appContext->setObject_forKey(OBValue(Ref<OBObject>(_scriptObject)), "App");
    if (Ref<OBObject> delegate = _delegate.lock()) {
        static const OBSel sel = obSel("application:evaluateAppJavaScriptInContext:ScriptContext:");
        // Both context arguments of the selector get the same object.
        if (obRespondsToSelector(delegate.get(), sel)) obSend<void>(delegate.get(), sel, this, _appContext.get(), _appContext.get());
    }
    std::string error;
    if (!_appContext->evaluateScript(text, sourceURL, &error))
        return failLoad(makeLoadError(VKUIErrorScriptFailed, "The store's script failed: " + error));
    ScriptObjectRef app = _appContext->wrapperFor(_scriptObject.get());
    // onLaunch is optional: no result and no error text means that the script has none, and the
    // load goes on. An error text fails it.
    if (!_appContext->callFunction(app, "onLaunch", {OBValue(_options)}, &error) && !error.empty())
        return failLoad(makeLoadError(VKUIErrorScriptFailed, "The store's script failed: " + error));
    finishLoad();
}

// Puts the controller back to where a new load can start. The delegate is told last, when the
// state, the context and the tabs are settled, so it may ask for another load from inside its
// callback.
void VKUIApplicationController::failLoad(Ref<OBError> error) {
    // A delegate that hears of the failure reports it; said here too, the user would read it twice.
    Ref<OBObject> delegate = _delegate.lock();
    if (!delegate || !obRespondsToSelector(delegate.get(), obSel("application:didFailToLoadWithError:")))
        appLog()->error("The store's script application did not load: %@", OBValue(Ref<OBObject>(error)));
    _state = State::Unloaded;
    _loadError = error;
    // Work that waited for this load is dropped, including an address that impl_showExternalURL()
    // had put aside.
    _queuedBlocks.clear();
    // The member is emptied before the context is invalidated, so a call that comes in meanwhile,
    // such as callScript(), finds no context and returns.
    if (_appContext) std::exchange(_appContext, nullptr)->invalidate();
    _scriptObject = nullptr;
    // The script's pages cannot work without it, but a tab the app gave stays: its own screen (the library)
    // and a store page of its own address, which loads without the script and says so when the store is
    // away. A store that cannot load must not take the app's tabs with it.
    std::erase_if(_tabs, [](const Tab& tab) { return !tab.item || (!tab.item->customRootViewController() && !tab.item->rootURL()); });
    // The bar has to follow the shortened list, since tabs are selected by their index in _tabs.
    syncTabBar();
    tellDelegate("application:didFailToLoadWithError:", OBValue(Ref<OBObject>(error)));
}

void VKUIApplicationController::finishLoad() {
    // Set before the blocks run, so a block that calls evaluateBlockWhenLoaded() has its inner
    // block run at once.
    _state = State::Loaded;
    // The queue is moved out first, so the loop walks a list that nothing called from a block can
    // change. Blocks run in the order they were added.
    std::vector<Block> blocks = std::exchange(_queuedBlocks, {});
    for (Block& block : blocks)
        if (_appContext) block(_appContext.get());
    tellDelegate("applicationDidLoad:", OBValue());
    // The launch address comes after the delegate has heard of the load, and when the state is
    // already Loaded; otherwise impl_showExternalURL() would only queue it again.
    if (Ref<VKUIURL> url = _options["url"].isString() ? VKUIURL::initWithURLString(_options["url"].string()) : nullptr)
        showExternalURL(url.get());
}

// Runs the block during this call when the script is ready, else keeps it for finishLoad(). A
// block may therefore never run, as a failed load clears the queue.
void VKUIApplicationController::evaluateBlockWhenLoaded(Block block) {
    if (!block) return;
    if (_state == State::Loaded && _appContext) return block(_appContext.get());
    _queuedBlocks.push_back(std::move(block));
}

void VKUIApplicationController::tellDelegate(const char* selector, const OBValue& argument) {
    Ref<OBObject> delegate = _delegate.lock();
    const OBSel sel = obSel(selector);
    if (!delegate || !obRespondsToSelector(delegate.get(), sel)) return;
    // The application is the first argument in each case. A null second value is left out, so
    // "applicationDidLoad:" gets one argument and "application:didFailToLoadWithError:" gets two.
    OBArray args{OBValue(Ref<OBObject>(this))};
    if (!argument.isNull()) args.push_back(argument);
    obSendBoxed(delegate.get(), sel, args);
}

// Calls an optional function of the script's "App" object. Without a loaded script nothing
// happens, and a function the script does not define passes without a log line.
void VKUIApplicationController::callScript(const char* function, const OBArray& arguments) {
    if (!_appContext || !_scriptObject) return;
    std::string error;
    if (!_appContext->callFunction(_appContext->wrapperFor(_scriptObject.get()), function, arguments, &error) && !error.empty())
        appLog()->error("%@ of the store's script failed: %@", function, error);
}

void VKUIApplicationController::suspendApplicationWithOptions(const OBDictionary& options) {
    callScript("onSuspend", {OBValue(options)});
}

void VKUIApplicationController::resumeApplicationWithOptions(const OBDictionary& options) {
    callScript("onResume", {OBValue(options)});
}

// --- Tabs and documents -------------------------------------------------------------------

VKUIApplicationController::Tab VKUIApplicationController::makeTab(std::string identifier) {
    return makeTabForItem(VKUITabBarItem::initWithTabIdentifier(std::move(identifier)));
}

// Looks for the tab's stack in order: the item's own navigation controller, then one from the
// delegate, then a new empty one. A delegate that answers with something else also ends at the new
// one.
Ref<UXNavigationController> VKUIApplicationController::navigationControllerForItem(VKUITabBarItem* item) {
    if (auto* custom = dynamic_cast<UXNavigationController*>(item->customRootViewController())) return Ref<UXNavigationController>(custom);
    static const OBSel ask = obSel("application:navigationControllerWithTabBarItem:");
    Ref<OBObject> delegate = _delegate.lock();
    if (delegate && obRespondsToSelector(delegate.get(), ask))
        if (Ref<UXNavigationController> nav = obSendBoxed(delegate.get(), ask, {OBValue(Ref<OBObject>(this)), OBValue(Ref<OBObject>(item))})
                                                  .objectAs<UXNavigationController>())
            return nav;
    return UXNavigationController::make();
}

VKUIApplicationController::Tab VKUIApplicationController::makeTabForItem(const Ref<VKUITabBarItem>& item) {
    Tab tab{item->tabIdentifier(), item, navigationControllerForItem(item.get()), nullptr};
    OBClass* pageClass = item->rootViewControllerClass();
    // A store page is made only for an empty stack, so a navigation controller that came with its
    // own pages keeps them. The item also needs a root address and a page class that is a store
    // page.
    if (tab.navigationController->viewControllers().empty() && item->rootURL() && pageClass &&
        pageClass->isSubclassOf(obClassOf<VUStorePageViewController>())) {
        Ref<VUStorePageViewController> page = VUStorePageViewController::initWithSection(VUSection::make(item->tabIdentifier()).get());
        page->setURLRequestProperties(VSURLRequestProperties::initWithURL(item->rootURL()->absoluteString()).get());
        tab.navigationController->setViewControllers({page});
    }
    tab.navigationController->setTabBarItem(item->underlyingTabBarItem());
    tab.documents = VKUINavigationDocumentController::initWithNavigationController(tab.navigationController.get());
    attachStack(tab.navigationController.get(), tab.documents.get());
    return tab;
}

// Takes the script's tabs all or none. They are built aside, and one bad entry returns false with
// the tabs in use untouched.
bool VKUIApplicationController::setTabsFromScript(const OBArray& tabs) {
    std::vector<Tab> made;
    for (const OBValue& t : tabs) {
        const std::string& identifier = t["identifier"].string();
        // Tabs are found by identifier, so a second entry with the same one could not be reached:
        // of "home", "search", "home" the third makes the call fail.
        bool repeated = std::any_of(made.begin(), made.end(), [&](const Tab& m) { return m.identifier == identifier; });
        if (!t.isDictionary() || identifier.empty() || repeated) {
            appLog()->error("Refused a tab of the store's script: %@", t);
            return false;
        }
        Tab tab = makeTab(identifier);
        // A tab without a title shows its identifier.
        tab.item->setTitle(t["title"].isString() ? t["title"].string() : identifier);
        // A root document is optional, but one that the stack refuses fails the whole call.
        if (t["root"].isDictionary() && !tab.documents->pushDocument_options(t["root"].dictionary(), {})) return false;
        made.push_back(std::move(tab));
    }
    // Replaces the earlier tabs together with their stacks, even where an identifier stays the
    // same; updateTabBarWithItems_animated() is the way that keeps them.
    _tabs = std::move(made);
    syncTabBar();
    return true;
}

void VKUIApplicationController::_reloadRootViewControllers() { obSend<void>(this, OB_SEL("_reloadRootViewControllers")); }

// Gives the bar its controllers in the order of _tabs, which selecting a tab and reading the
// selected one both rely on.
void VKUIApplicationController::impl_reloadRootViewControllers() {
    std::vector<Ref<UXViewController>> controllers;
    for (const Tab& t : _tabs) controllers.push_back(t.navigationController);
    _tabBarController->setViewControllers(std::move(controllers));
    // The new list may show another tab, so the tint is worked out again.
    tintTabBarWithViewController(_tabBarController->selectedViewController());
}

void VKUIApplicationController::tintTabBarWithViewController(UXViewController* controller) {
    // Stays 0, the plain look, when there is no controller or it belongs to none of the tabs.
    int64_t style = 0;
    for (const Tab& t : _tabs)
        if (controller && t.navigationController.get() == controller) style = t.item->barTintStyle();
    UXTabBar* bar = _tabBarController->tabBar();
    if (!bar) return;
    const bool dark = style == kBarTintStyleDark;
    // Null is set for a tab that is not dark, to take back the colours a dark tab shown before it
    // has left on the bar.
    bar->setBarTintColor(dark ? UXColor::colorWithWhite_alpha(0.08, 1) : nullptr);
    bar->setUnselectedItemTintColor(dark ? UXColor::colorWithWhite_alpha(0.6, 1) : nullptr);
}

void VKUIApplicationController::tabBarController_willDisplayViewController(UXTabBarController* tabBar, UXViewController* controller) {
    // Calls from another tab bar controller are ignored.
    if (tabBar == _tabBarController.get()) tintTabBarWithViewController(controller);
}

// The shown tab and the overlay resize with the window; a tab off screen would show its old layout
// for a moment when next chosen, so it is laid out at the new size now.
void VKUIApplicationController::tabBarController_willTransitionToSize_withTransitionCoordinator(UXTabBarController* tabBar, GFSize size,
                                                                                               OBObject*) {
    if (tabBar != _tabBarController.get()) return;
    for (const Tab& t : _tabs) {
        // Asks only for a view that already exists, so that a resize does not load the pages of
        // tabs nobody has opened.
        UXView* view = t.navigationController->viewIfLoaded();
        if (!view || view->window()) continue;
        view->setFrame({view->frame().origin, size});
        view->layoutIfNeeded();
    }
}

std::vector<Ref<VKUITabBarItem>> VKUIApplicationController::tabBarItems() const {
    std::vector<Ref<VKUITabBarItem>> items;
    for (const Tab& t : _tabs) items.push_back(t.item);
    return items;
}

// Rebuilds the tabs in the order of the items and keeps the stacks that can stay. With tabs a and
// b and items b and c, b keeps its pages, c gets a new stack and a goes. The animation flag is not
// used.
void VKUIApplicationController::updateTabBarWithItems_animated(const std::vector<Ref<VKUITabBarItem>>& items, bool) {
    std::vector<Tab> ordered;
    for (const Ref<VKUITabBarItem>& item : items) {
        if (!item) continue;
        auto found = std::find_if(_tabs.begin(), _tabs.end(), [&](const Tab& t) { return t.identifier == item->tabIdentifier(); });
        // An item that brings its own root controller keeps the old stack only if that stack is
        // the same controller; otherwise its tab is built anew.
        const bool sameStack = found != _tabs.end() &&
                               (!item->customRootViewController() || item->customRootViewController() == found->navigationController.get());
        if (sameStack) {
            // The stack stays; the new item (its bar item) shows it.
            found->item = item;
            found->navigationController->setTabBarItem(item->underlyingTabBarItem());
            // The tab is moved over and its emptied entry erased at once, so a later item with the
            // same identifier cannot find it.
            ordered.push_back(std::move(*found));
            _tabs.erase(found);
        } else {
            ordered.push_back(makeTabForItem(item));
        }
    }
    // What is still in the old list matched no item and is let go here.
    _tabs = std::move(ordered);
    syncTabBar();
}

UXViewController* VKUIApplicationController::selectTabWithIdentifier(const std::string& identifier) {
    return obSend<UXViewController*>(this, OB_SEL("selectTabWithIdentifier:"), identifier);
}

// Null means that no tab has the identifier, and the selection then stays as it was.
UXViewController* VKUIApplicationController::impl_selectTab(const std::string& identifier) {
    for (size_t i = 0; i < _tabs.size(); ++i)
        if (_tabs[i].identifier == identifier) {
            // The index holds for the bar too, since impl_reloadRootViewControllers() fills it in
            // the order of _tabs.
            _tabBarController->setSelectedIndex(int64_t(i));
            return _tabs[i].navigationController.get();
        }
    return nullptr;
}

std::string VKUIApplicationController::selectedTabIdentifier() const {
    int64_t i = _tabBarController->selectedIndex();
    // An index outside the list, such as a negative one, gives an empty string instead of reading
    // past the tabs.
    return i >= 0 && size_t(i) < _tabs.size() ? _tabs[size_t(i)].identifier : std::string();
}

// The pointer is borrowed from the tab, so it should not be kept across a change of the tabs.
VKUINavigationDocumentController* VKUIApplicationController::documentControllerForTabIdentifier(const std::string& identifier) const {
    for (const Tab& t : _tabs)
        if (t.identifier == identifier) return t.documents.get();
    return nullptr;
}

VKUINavigationDocumentController* VKUIApplicationController::selectedDocumentController() const {
    return documentControllerForTabIdentifier(selectedTabIdentifier());
}

void VKUIApplicationController::showExternalURL(VKUIURL* url) {
    obSend<void>(this, OB_SEL("showExternalURL:"), url);
}

// Turns an address from outside into a document on the selected tab. Before the script is loaded
// the request is put aside and a load is asked for; afterwards a resolver does the work and
// reports to impl_resolverDidFinish().
void VKUIApplicationController::impl_showExternalURL(VKUIURL* url) {
    Ref<OBURL> web = url ? url->httpURL() : nullptr;
    if (!web) {
        appLog()->error("Refused a store address that is no web address: %@", url ? url->underlyingURL()->absoluteString() : "(none)");
        return;
    }
    if (!isLoaded()) {
        // The queued block runs long after this call, so it needs a reference of its own to the
        // address. The controller can be captured plainly, as the block sits in its own queue.
        Ref<VKUIURL> keep(url);
        evaluateBlockWhenLoaded([this, keep](QKAppContext*) { showExternalURL(keep.get()); });
        return loadApplication();
    }
    Ref<VKUIURLResolver> resolver = VKUIURLResolver::initWithURL_delegate(url, this);
    // The resolver is held by this controller; a strong reference back from its block would keep
    // both alive.
    Weak<VKUIApplicationController> weak(this);
    if (!resolver || !resolver->resolveWith([weak](VKUIURL* u) {
            Ref<VKUIApplicationController> self = weak.lock();
            return self ? self->scriptDocumentForURL(u) : OBDictionary();
        }))
        return;
    // Held until its result arrives. The list is also how impl_resolverDidFinish() recognises it
    // and how the destructor finds what to cancel.
    _resolvers.push_back(resolver);
}

// Asks the script's onShowURL for a document. Without a loaded script, without that function,
// after a throw or for an answer that is no dictionary, the result is an empty dictionary.
OBDictionary VKUIApplicationController::scriptDocumentForURL(VKUIURL* url) {
    Ref<OBURL> web = url ? url->httpURL() : nullptr;
    if (!web || !_appContext || !_scriptObject) return {};
    std::string error;
    std::optional<OBValue> answer =
        _appContext->callFunction(_appContext->wrapperFor(_scriptObject.get()), "onShowURL", {OBValue(web->absoluteString())}, &error);
    return answer && answer->isDictionary() ? answer->dictionary() : OBDictionary();
}

void VKUIApplicationController::URLResolver_didFinishWithResult(OBObject* resolver, const OBDictionary& result) {
    obSend<void>(this, OB_SEL("URLResolver:didFinishWithResult:"), resolver, result);
}

void VKUIApplicationController::impl_resolverDidFinish(OBObject* resolver, const OBDictionary& result) {
    auto found = std::find_if(_resolvers.begin(), _resolvers.end(), [&](const Ref<VKUIURLResolver>& r) { return r.get() == resolver; });
    // A resolver that is not in the list is ignored, so a second result from the same one does
    // nothing.
    if (found == _resolvers.end()) return;
    _resolvers.erase(found);
    const OBValue& document = result["document"];
    if (!document.isDictionary()) return;
    // The document goes to the tab selected now, not the one selected when the address came in.
    // With no such tab it is dropped.
    if (VKUINavigationDocumentController* stack = selectedDocumentController())
        stack->pushDocument_options(document.dictionary(), {{"external", OBValue(true)}});
}

void VKUIApplicationController::navigationDocumentStackDidChange(VKUINavigationDocumentController* stack) {
    obSend<void>(this, OB_SEL("navigationDocumentStackDidChange:"), stack);
}

bool VKUIApplicationController::modalDocumentController_willPushDocument_options(VKUINavigationDocumentController* stack,
                                                                               const OBDictionary& document,
                                                                               const OBDictionary& options) {
    return obSend<bool>(this, OB_SEL("modalDocumentController:willPushDocument:options:"), stack, document, options);
}

// Shows or hides the overlay as the modal stack fills and empties. The first document puts it up,
// a second finds it already there, and going back to none hides it. Changes of the tab stacks end
// at the first check.
void VKUIApplicationController::impl_stackDidChange(VKUINavigationDocumentController* stack) {
    if (!stack || stack != _modalDocuments.get()) return;
    if (stack->documentCount() == 0) return _tabBarController->hideOverlayViewController();
    if (_tabBarController->overlayViewController()) return;
    if (Ref<VKUIOverlayContainerViewController> overlay =
            VKUIOverlayContainerViewController::initWithContentViewController(_modalNavigationController.get()))
        _tabBarController->showOverlayViewController(overlay.get());
}

// The selectors under dispatched() are the strings the obSend wrappers above send, so a name
// changed on one side has to change on the other. The tab bar callbacks are exposed under their
// delegate protocol's selectors.
void VKUIApplicationController::obRegister(OBRegistry& r) {
    r.def<VKUIApplicationController, OBObject>("VKUIApplicationController")
        .dispatched("_tabBarControllerClass", &VKUIApplicationController::impl_tabBarControllerClass)
        .dispatched("loadApplicationWithOptions:", &VKUIApplicationController::impl_loadApplicationWithOptions)
        .dispatched("selectTabWithIdentifier:", &VKUIApplicationController::impl_selectTab)
        .dispatched("showExternalURL:", &VKUIApplicationController::impl_showExternalURL)
        .dispatched("URLResolver:didFinishWithResult:", &VKUIApplicationController::impl_resolverDidFinish)
        .dispatched("navigationDocumentStackDidChange:", &VKUIApplicationController::impl_stackDidChange)
        .dispatched("_reloadRootViewControllers", &VKUIApplicationController::impl_reloadRootViewControllers)
        .dispatched("modalDocumentController:willPushDocument:options:", &VKUIApplicationController::impl_willPushModalDocument)
        .exposed("tintTabBarWithViewController:", &VKUIApplicationController::tintTabBarWithViewController)
        .adopts("UXTabBarControllerDelegate")
        .exposed("tabBarController:willDisplayViewController:", &VKUIApplicationController::tabBarController_willDisplayViewController)
        .exposed("tabBarController:willTransitionToSize:withTransitionCoordinator:",
                 &VKUIApplicationController::tabBarController_willTransitionToSize_withTransitionCoordinator)
        .exposed("clientContext", &VKUIApplicationController::clientContext)
        .exposed("rootViewController", &VKUIApplicationController::rootViewController)
        .exposed("tabBarController", &VKUIApplicationController::tabBarController)
        .exposed("modalDocumentController", &VKUIApplicationController::modalDocumentController)
        .exposed("loadApplication", &VKUIApplicationController::loadApplication)
        .exposed("isLoaded", &VKUIApplicationController::isLoaded)
        .exposed("evaluateBlockWhenLoaded:", &VKUIApplicationController::evaluateBlockWhenLoaded)
        .exposed("tabBarItems", &VKUIApplicationController::tabBarItems)
        .exposed("setTabBarItems:", &VKUIApplicationController::setTabBarItems)
        .exposed("updateTabBarWithItems:animated:", &VKUIApplicationController::updateTabBarWithItems_animated)
        .exposed("suspendApplicationWithOptions:", &VKUIApplicationController::suspendApplicationWithOptions)
        .exposed("resumeApplicationWithOptions:", &VKUIApplicationController::resumeApplicationWithOptions)
        .classMethod("applicationOptionsWithLaunchOptions:", &VKUIApplicationController::applicationOptionsWithLaunchOptions);
}
