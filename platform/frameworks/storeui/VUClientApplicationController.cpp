/*
 * Keeps the shared store controller and builds its tab bar on first demand: each section passes
 * the show hook, gets a root from the root hook, is wrapped in a navigation controller and has its
 * archived pages pushed back. tearDownUI drops the bar, and the next tabBarController call builds
 * another from the sections and archive still held. The public hooks send selectors, so a
 * subclass's override is reached even from calls made here. _lock covers the bag keys, factory,
 * asset types and download queue; the sections, tab bar and archive are used without it, so those
 * calls belong on one thread.
 */
#include "platform/frameworks/storeui/VUClientApplicationController.h"

#include "platform/frameworks/storeui/VUScriptInterface.h"

#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storeui/VUNotifications.h"
#include "platform/frameworks/storeui/VUNavigationController.h"
#include "platform/frameworks/storeui/VUSection.h"
#include "platform/frameworks/storeui/VUStorePageViewController.h"
#include "platform/frameworks/storeui/VUViewControllerContext.h"

#include <atomic>
#include <memory>
#include "platform/frameworks/storeui/VUViewControllerFactory.h"
#include "platform/frameworks/tradewell/VSDownloadQueue.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXTabBarController.h"

OB_REGISTERS(VUClientApplicationController);

namespace {
std::mutex sharedLock;
Ref<VUClientApplicationController>& sharedSlot() {
    // Allocated once and never freed, so the slot does not release the controller during static
    // destruction at exit, when the notification centre its destructor uses may be gone.
    static auto* slot = new Ref<VUClientApplicationController>();
    return *slot;
}
}  // namespace

// The factory is set from the start and setViewControllerFactory keeps it set, so users of
// viewControllerFactory need no null check.
VUClientApplicationController::VUClientApplicationController(std::string clientIdentifier)
    : _clientIdentifier(std::move(clientIdentifier)), _factory(VUViewControllerFactory::make()) {}
// Removes the relay's observer, which would otherwise stay registered in the default centre after
// the controller is gone.
VUClientApplicationController::~VUClientApplicationController() { tearDownUI(); }

Ref<OBObject> VUClientApplicationController::relayTabBarConfigurationChanges(UXTabBarController* tabBar) {
    if (!tabBar) return nullptr;
    // Pages made before the tabs were set (a tab's root) hear once that the bar holds them.
    auto loaded = std::make_shared<std::atomic<bool>>(false);
    // Observes this one bar only. The block takes the bar from the notification and does not hold
    // it, while the shared flag gives each relay its own memory of having announced the load. The
    // caller must keep the token to end the relay.
    return OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        UXTabBarControllerConfigurationDidChangeNotification, tabBar, nullptr, [loaded](OBNotification* changed) {
            OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
            center->postNotificationName_object(VUTabBarConfigurationChangedNotification, changed->object());
            auto* bar = dynamic_cast<UXTabBarController*>(changed->object());
            // The flag is exchanged last, so a change that leaves the bar empty does not use it
            // up. Set no tabs, then three, then four: the load is posted once, at the three.
            if (bar && !bar->viewControllers().empty() && !loaded->exchange(true))
                center->postNotificationName_object(VUTabBarControllerDidLoadNotification, bar);
        });
}

Ref<VUClientApplicationController> VUClientApplicationController::initWithClientIdentifier(std::string clientIdentifier) {
    if (clientIdentifier.empty()) return nullptr;
    return adopt(new VUClientApplicationController(std::move(clientIdentifier)));
}

Ref<VUClientApplicationController> VUClientApplicationController::sharedController() {
    // The reference is copied under the lock, so the caller's controller stays alive even if
    // another thread replaces the shared one right after.
    std::lock_guard guard(sharedLock);
    return sharedSlot();
}

void VUClientApplicationController::setSharedController(VUClientApplicationController* controller) {
    std::lock_guard guard(sharedLock);
    sharedSlot() = Ref<VUClientApplicationController>(controller);
}

void VUClientApplicationController::setURLBagKey_forIdentifier(const std::string& key, const std::string& identifier) {
    std::lock_guard guard(_lock);
    // An empty key removes the mapping, which makes URLBagKeyForIdentifier answer the identifier
    // itself again.
    if (key.empty())
        _bagKeys.erase(identifier);
    else
        _bagKeys[identifier] = key;
}

std::string VUClientApplicationController::URLBagKeyForIdentifier(const std::string& identifier) const {
    std::lock_guard guard(_lock);
    auto found = _bagKeys.find(identifier);
    return found == _bagKeys.end() ? identifier : found->second;
}

Ref<VUViewControllerFactory> VUClientApplicationController::viewControllerFactory() const {
    std::lock_guard guard(_lock);
    return _factory;
}

void VUClientApplicationController::setViewControllerFactory(VUViewControllerFactory* factory) {
    std::lock_guard guard(_lock);
    // Null puts a fresh default factory back and does not leave the slot empty.
    _factory = factory ? Ref<VUViewControllerFactory>(factory) : VUViewControllerFactory::make();
}

OBArray VUClientApplicationController::offeredAssetTypes() const {
    std::lock_guard guard(_lock);
    return _offeredAssetTypes;
}

void VUClientApplicationController::setOfferedAssetTypes(OBArray types) {
    std::lock_guard guard(_lock);
    _offeredAssetTypes = std::move(types);
}

void VUClientApplicationController::setSections(std::vector<Ref<VUSection>> sections) {
    _sections = std::move(sections);
    // Only drops the old bar; nothing is built until tabBarController is next called, which then
    // reads the new sections.
    tearDownUI();
}

UXTabBarController* VUClientApplicationController::tabBarController() {
    if (_tabBarController) return _tabBarController.get();
    _tabBarController = UXTabBarController::make();
    // The member is already set before any hook runs, so a hook that asks for tabBarController
    // gets this bar and does not start a second build.
    _tabBarController->setDelegate(this);
    // Has to come before setViewControllers below, or the first setting of the tabs would go
    // unheard and the load notification would not be posted for it.
    _configurationRelay = relayTabBarConfigurationChanges(_tabBarController.get());
    std::vector<Ref<UXViewController>> tabs;
    for (const auto& section : _sections) {
        // A hidden section, or one whose hook gives no root, gets no tab, so a tab's index can
        // differ from its section's. With the second of three sections hidden, the third becomes
        // tab 1.
        if (!tabBarController_shouldShowSection(_tabBarController.get(), section.get())) continue;
        Ref<UXViewController> root = tabBarController_rootViewControllerForSection(_tabBarController.get(), section.get());
        if (!root) continue;
        Ref<VUNavigationController> nav = VUNavigationController::initWithSection_rootViewController(section.get(), root.get());
        nav->setTitle(section->title());
        // Done before the bar receives its tabs, so each stack is complete when the tabs appear.
        restoreTab(nav.get(), section->identifier());
        tabs.emplace_back(std::move(nav));
    }
    _tabBarController->setViewControllers(std::move(tabs));
    return _tabBarController.get();
}

bool VUClientApplicationController::tabBarController_shouldSelectViewController(UXTabBarController* tabBar, UXViewController* controller) {
    // Compared here because the selection has not moved yet; by the time of didSelect the tapped
    // controller is the selected one either way. The tap itself is never refused.
    _reselecting = tabBar && controller && tabBar->selectedViewController() == controller;
    return true;
}

void VUClientApplicationController::tabBarController_didSelectViewController(UXTabBarController* tabBar, UXViewController* controller) {
    // Reads and clears the mark together, so one repeated tap is reported once and a later
    // selection made without the should call is not taken for another.
    if (!std::exchange(_reselecting, false)) return;
    auto* navigation = dynamic_cast<UXNavigationController*>(controller);
    // Looks at the top of the tab's stack, or at the tab itself when it is no navigation
    // controller; anything but a store page hears nothing.
    if (auto* page = dynamic_cast<VUStorePageViewController*>(navigation ? navigation->topViewController() : controller))
        page->tabBarControllerDidReselectTabBarItem(tabBar);
}

void VUClientApplicationController::tearDownUI() {
    // The token is taken out of the member first, so a second teardown finds nothing to remove.
    // The present stacks are not saved here: to get them back, call copyArchivedTabContexts before
    // this and hand the result to setArchivedTabContexts.
    if (Ref<OBObject> relay = std::exchange(_configurationRelay, nullptr)) OBNotificationCenter::defaultCenter()->removeObserver(relay.get());
    _tabBarController = nullptr;
}

OBDictionary VUClientApplicationController::copyArchivedTabContexts() const {
    OBDictionary contexts;
    // Answers an empty dictionary and does not build a bar just to archive it.
    if (!_tabBarController) return contexts;
    for (const Ref<UXViewController>& tab : _tabBarController->viewControllers()) {
        auto* navigation = dynamic_cast<VUNavigationController*>(tab.get());
        // A tab without a section has no identifier to be filed under.
        if (!navigation || !navigation->section()) continue;
        OBArray stack;
        const std::vector<Ref<UXViewController>> shown = navigation->viewControllers();
        // Starts at 1 because the root at 0 is made anew by the root hook. With root, A and B on
        // the stack, where B gives no archivable context, only A is saved.
        for (size_t i = 1; i < shown.size(); ++i)
            if (auto* page = dynamic_cast<VUViewController*>(shown[i].get()))
                if (Ref<VUViewControllerContext> context = page->copyArchivableContext())
                    stack.push_back(context->copyPropertyList());
        // A tab showing just its root is still entered, with an empty array.
        contexts.set(navigation->section()->identifier(), std::move(stack));
    }
    return contexts;
}

void VUClientApplicationController::setArchivedTabContexts(OBDictionary contexts) { _archivedTabContexts = std::move(contexts); }

// Pushes the tab's saved controllers above its root; a saved entry that is no context is skipped.
void VUClientApplicationController::restoreTab(VUNavigationController* navigation, const std::string& identifier) {
    const OBValue& saved = _archivedTabContexts[identifier];
    // Covers a tab with no saved entry as well as one whose entry has the wrong shape; both keep
    // only their root.
    if (!saved.isArray()) return;
    size_t restored = 0;
    for (const OBValue& plist : saved.array()) {
        // Counts controllers pushed, not entries read. Of 40 entries with the first 3 unusable,
        // entries 4 to 35 are pushed and the last 5 are dropped, which are the ones nearest the
        // top.
        if (restored == VUMaximumRestoredControllersPerTab) break;
        Ref<VUViewControllerContext> context = VUViewControllerContext::initWithPropertyList(plist);
        if (!context) continue;
        Ref<UXViewController> controller = tabBarController_viewControllerForContext(_tabBarController.get(), context.get());
        if (!controller) continue;
        // Entries were saved from the bottom up, so pushing them in order rebuilds the same stack.
        // The archive is left in place, and a bar built later restores from it again.
        navigation->pushViewController_animated(controller.get(), false);
        ++restored;
    }
}

Ref<UXViewController> VUClientApplicationController::tabBarController_viewControllerForContext(UXTabBarController* tabBar,
                                                                                                VUViewControllerContext* context) {
    // Goes out by selector, so restoreTab also reaches an app subclass's override;
    // impl_viewControllerForContext answers otherwise.
    return obSend<Ref<UXViewController>>(this, OB_SEL("tabBarController:viewControllerForContext:"), tabBar, context);
}

Ref<UXViewController> VUClientApplicationController::impl_viewControllerForContext(UXTabBarController*,
                                                                                    VUViewControllerContext* context) {
    if (!context) return nullptr;
    // A store page starts with no section and relies on the context restored below; the cast gives
    // both arms of the choice one type.
    Ref<UXViewController> controller = context->type() == VUViewControllerContextTypeStorePage
                                           ? Ref<UXViewController>(VUStorePageViewController::initWithSection(nullptr))
                                           : context->copyViewController();
    // A controller that is not a VUViewController is returned as made, and a null one passes
    // through as null.
    if (auto* page = dynamic_cast<VUViewController*>(controller.get())) page->restoreArchivableContext(context);
    return controller;
}

Ref<UXViewController> VUClientApplicationController::impl_rootForSection(UXTabBarController*, VUSection* section) {
    // viewControllerFactory returns its own reference and has let go of _lock, so the factory's
    // code runs unlocked and may call back into this controller.
    return viewControllerFactory()->newStorePageViewControllerWithSection(section);
}

Ref<UXViewController> VUClientApplicationController::tabBarController_rootViewControllerForSection(UXTabBarController* tabBar,
                                                                                                 VUSection* section) {
    return obSend<Ref<UXViewController>>(this, OB_SEL("tabBarController:rootViewControllerForSection:"), tabBar, section);
}
bool VUClientApplicationController::tabBarController_shouldShowSection(UXTabBarController* tabBar, VUSection* section) {
    return obSend<bool>(this, OB_SEL("tabBarController:shouldShowSection:"), tabBar, section);
}
void VUClientApplicationController::pageDidLoad_withSuccess(VUStorePageViewController* page, bool success) {
    obSend<void>(this, OB_SEL("pageDidLoad:withSuccess:"), page, success);
}
// isActive reads a flag that only the base implementations of this and resignActive change; an
// override that does not call them leaves it as it was.
void VUClientApplicationController::becomeActive() { obSend<void>(this, OB_SEL("becomeActive")); }
void VUClientApplicationController::resignActive() { obSend<void>(this, OB_SEL("resignActive")); }
bool VUClientApplicationController::isStoreEnabled() { return obSend<bool>(this, OB_SEL("isStoreEnabled")); }
bool VUClientApplicationController::canShowErrorAlerts() { return obSend<bool>(this, OB_SEL("canShowErrorAlerts")); }

Ref<VUScriptInterface> VUClientApplicationController::newScriptInterface() {
    return obSend<Ref<VUScriptInterface>>(this, OB_SEL("newScriptInterface"));
}

Ref<VUScriptInterface> VUClientApplicationController::impl_newScriptInterface() { return VUScriptInterface::make(); }

Ref<VSDownloadQueue> VUClientApplicationController::downloadQueue() const {
    std::lock_guard hold(_lock);
    return _downloadQueue;
}

void VUClientApplicationController::setDownloadQueue(VSDownloadQueue* queue) {
    std::lock_guard hold(_lock);
    // Null takes the queue away, after which toggling a book's download does nothing.
    _downloadQueue = queue;
}

void VUClientApplicationController::toggleDownloadPausedForBook_prioritizeOnResume(OBObject* book, bool prioritizeOnResume) {
    obSend<void>(this, OB_SEL("toggleDownloadPausedForBook:prioritizeOnResume:"), book, prioritizeOnResume);
}

namespace {

// A string the book answers by name; empty when it has none.
std::string bookString(OBObject* book, const char* selector) {
    const OBSel sel = obSel(selector);
    // The book may be of any class, so it is asked first and the selector is not sent blindly.
    if (!obRespondsToSelector(book, sel)) return {};
    const OBValue value = obSendBoxed(book, sel);
    // An answer of another type, a number for instance, counts as having none.
    return value.isString() ? value.string() : std::string();
}

// The listed download of the book: its store item by number, else its library item.
Ref<VSDownload> downloadForBook(VSDownloadManager* manager, OBObject* book) {
    const std::string assetID = bookString(book, "assetID");
    const std::string temporaryAssetID = bookString(book, "temporaryAssetID");
    // With neither identifier there is nothing to compare, so no download can match.
    if (assetID.empty() && temporaryAssetID.empty()) return nullptr;
    for (const Ref<VSDownload>& download : manager->downloads()) {
        const OBValue item = download->valueForProperty(VSDownloadPropertyStoreItemIdentifier);
        // Compared as decimal text: item number 1234 matches the assetID "1234" but not "01234". A
        // number of 0 is taken as no store item and matches nothing.
        if (!assetID.empty() && (item.isInteger() || item.isReal()) && item.unsignedLongLongValue() != 0 &&
            std::to_string(item.unsignedLongLongValue()) == assetID)
            return download;
        const OBValue library = download->valueForProperty(VSDownloadPropertyLibraryItemIdentifier);
        // Both tests run on one download before the next is looked at, so an earlier match by
        // library item wins over a later one by store number.
        if (!temporaryAssetID.empty() && library.isString() && library.string() == temporaryAssetID) return download;
    }
    return nullptr;
}

}  // namespace

void VUClientApplicationController::impl_toggleDownloadPaused(OBObject* book, bool prioritizeOnResume) {
    // This reference keeps the queue alive while its manager is used through a plain pointer
    // below.
    Ref<VSDownloadQueue> queue = downloadQueue();
    if (!book || !queue) return;
    VSDownloadManager* manager = queue->downloadManager();
    Ref<VSDownload> download = downloadForBook(manager, book);
    if (!download) return;
    // Read once, before anything changes: the priority step after the resume still needs to know
    // whether the download had been paused or failed.
    const std::string phase = download->phase();
    // Every phase other than paused and failed takes the pause branch, where prioritizeOnResume
    // has no effect.
    if (phase != VSDownloadPhasePaused && phase != VSDownloadPhaseFailed) {
        download->pause();
        return;
    }
    download->resume();
    // A failed download is resumed but keeps its place, even when priority was asked for.
    if (!prioritizeOnResume || phase != VSDownloadPhasePaused) return;
    const std::vector<Ref<VSDownload>> listed = manager->downloads();
    // With A, B and C listed and C resumed, C is put above A. A download already first, or alone
    // in the list, needs no move, and the size test also keeps front from being called on an empty
    // list.
    if (listed.size() > 1 && listed.front() != download)
        manager->prioritizeDownload_aboveDownload_completionBlock(download.get(), listed.front()->persistentIdentifier(), nullptr);
}

UXNavigationController* VUClientApplicationController::topNavigationController() const {
    if (!_tabBarController) return nullptr;
    UXNavigationController* top = nullptr;
    // Follows the chain of presented controllers to its end and keeps the last navigation
    // controller met. If the bar presents N1, N1 presents a plain sheet and that presents N2, the
    // answer is N2; without N2 it is N1.
    for (UXViewController* shown = _tabBarController->presentedViewController(); shown; shown = shown->presentedViewController())
        if (auto* navigation = dynamic_cast<UXNavigationController*>(shown)) top = navigation;
    // A selected tab that is no navigation controller gives null here.
    return top ? top : dynamic_cast<UXNavigationController*>(_tabBarController->selectedViewController());
}

void VUClientApplicationController::obRegister(OBRegistry& r) {
    // The dispatched names must match the strings sent by the public hooks above, since those
    // calls find their implementation by that text alone. The exposed entries bind the public
    // methods themselves.
    r.def<VUClientApplicationController, OBObject>("VUClientApplicationController")
        .adopts("UXTabBarControllerDelegate")
        .exposed("tabBarController:shouldSelectViewController:", &VUClientApplicationController::tabBarController_shouldSelectViewController)
        .exposed("tabBarController:didSelectViewController:", &VUClientApplicationController::tabBarController_didSelectViewController)
        .classMethod("sharedController", &VUClientApplicationController::sharedController)
        .classMethod("setSharedController:", &VUClientApplicationController::setSharedController)
        .exposed("clientIdentifier", &VUClientApplicationController::clientIdentifier)
        .exposed("setURLBagKey:forIdentifier:", &VUClientApplicationController::setURLBagKey_forIdentifier)
        .exposed("viewControllerFactory", &VUClientApplicationController::viewControllerFactory)
        .exposed("setViewControllerFactory:", &VUClientApplicationController::setViewControllerFactory)
        .exposed("tabBarController", &VUClientApplicationController::tabBarController)
        .exposed("existingTabBarController", &VUClientApplicationController::existingTabBarController)
        .exposed("topNavigationController", &VUClientApplicationController::topNavigationController)
        .exposed("tearDownUI", &VUClientApplicationController::tearDownUI)
        .exposed("isActive", &VUClientApplicationController::isActive)
        .dispatched("tabBarController:rootViewControllerForSection:", &VUClientApplicationController::impl_rootForSection)
        .dispatched("tabBarController:shouldShowSection:", &VUClientApplicationController::impl_shouldShowSection)
        .dispatched("tabBarController:viewControllerForContext:", &VUClientApplicationController::impl_viewControllerForContext)
        .exposed("copyArchivedTabContexts", &VUClientApplicationController::copyArchivedTabContexts)
        .exposed("setArchivedTabContexts:", &VUClientApplicationController::setArchivedTabContexts)
        .dispatched("pageDidLoad:withSuccess:", &VUClientApplicationController::impl_pageDidLoad)
        .dispatched("becomeActive", &VUClientApplicationController::impl_becomeActive)
        .dispatched("resignActive", &VUClientApplicationController::impl_resignActive)
        .dispatched("isStoreEnabled", &VUClientApplicationController::impl_isStoreEnabled)
        .dispatched("canShowErrorAlerts", &VUClientApplicationController::impl_canShowErrorAlerts)
        .dispatched("newScriptInterface", &VUClientApplicationController::impl_newScriptInterface)
        .exposed("downloadQueue", &VUClientApplicationController::downloadQueue)
        .exposed("setDownloadQueue:", &VUClientApplicationController::setDownloadQueue)
        .dispatched("toggleDownloadPausedForBook:prioritizeOnResume:", &VUClientApplicationController::impl_toggleDownloadPaused);
}
