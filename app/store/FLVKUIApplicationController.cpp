#include "FLVKUIApplicationController.h"

#include "app/mediacore/imaging/UXView+VXAdditions.h"
#include "app/shell/launch/FLCriticalAlertCoordinating.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXAlertAction.h"
#include "platform/ui/UXAlertController.h"
#include "platform/frameworks/storeui/scriptkit/VKUITabBarController.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXTransitionCoordinator.h"
#include "platform/ui/UXView.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/storeui/scriptkit/VKUINavigationDocumentController.h"

OB_REGISTERS(FLVKUIApplicationController);

namespace {
const OBClass* base() { return obClassOf<VKUIApplicationController>(); }

bool sameURL(VKUIURL* a, VKUIURL* b) {
    return a && b && a->underlyingURL() && b->underlyingURL() && a->underlyingURL()->absoluteString() == b->underlyingURL()->absoluteString();
}
}  // namespace

Ref<FLVKUIApplicationController> FLVKUIApplicationController::initWithClientContextClass(OBClass* contextClass) {
    Ref<FLVKUIApplicationController> controller = makeWithClientContextClass<FLVKUIApplicationController>(contextClass);
    if (controller && controller->tabBarController()) controller->tabBarController()->setDelegate(controller.get());
    return controller;
}

void FLVKUIApplicationController::tellDelegate(const char* selector) {
    Ref<OBObject> delegate = this->delegate();
    const OBSel sel = obSel(selector);
    if (delegate && obRespondsToSelector(delegate.get(), sel)) obSendBoxed(delegate.get(), sel, OBArray{OBValue(Ref<OBObject>(this))});
}

void FLVKUIApplicationController::tabBarController_didSelectViewController(UXTabBarController* tabBar, UXViewController* selected) {
    if (tabBar && selected && selected->isViewLoaded()) selected->view()->setFrame(tabBar->view()->bounds());
    tellDelegate("applicationDidChangeSelectedViewController:");
}

void FLVKUIApplicationController::impl_reloadRootViewControllers() {
    UXTabBarController* tabs = tabBarController();
    UXTransitionCoordinator* coordinator = tabs ? tabs->transitionCoordinator() : nullptr;
    Weak<FLVKUIApplicationController> weak(this);
    if (coordinator && coordinator->animateAlongsideTransition_completion(nullptr, [weak](auto*) {
            if (Ref<FLVKUIApplicationController> self = weak.lock()) self->_reloadRootViewControllers();
        }))
        return;
    obSendSuper<void>(this, base(), OB_SEL("_reloadRootViewControllers"));
}

void FLVKUIApplicationController::loadApplicationIfNeeded() {
    if (!_loaded) loadApplication();
}

void FLVKUIApplicationController::impl_loadApplicationWithOptions(const OBDictionary& options) {
    _loaded = true;
    obSendSuper<void>(this, base(), OB_SEL("loadApplicationWithOptions:"), options);
}

UXViewController* FLVKUIApplicationController::impl_selectTab(const std::string& identifier) {
    if (_loadingURL) return nullptr;
    return obSendSuper<UXViewController*>(this, base(), OB_SEL("selectTabWithIdentifier:"), identifier);
}

void FLVKUIApplicationController::impl_stackDidChange(VKUINavigationDocumentController* stack) {
    if (stack && stack->documentCount() > 0 && _loadingURL) {
        _loadingURL = false;
        tellDelegate("applicationDidChangeNavigationStack:");
    }
    obSendSuper<void>(this, base(), OB_SEL("navigationDocumentStackDidChange:"), stack);
}

void FLVKUIApplicationController::fl_loadApplicationWithURL(VKUIURL* url) {
    if (_loaded || !url || !url->underlyingURL()) return;
    _launchURL = url;
    Weak<FLVKUIApplicationController> weak(this);
    obDispatchAfterSeconds(kLaunchURLLifetime, obDispatchGetMainQueue(), [weak] {
        if (Ref<FLVKUIApplicationController> self = weak.lock()) self->_launchURL = nullptr;
    });
    OBDictionary options = applicationOptionsWithLaunchOptions({});
    options.set("url", OBValue(url->underlyingURL()->absoluteString()));
    loadApplicationWithOptions(options);
}

void FLVKUIApplicationController::impl_showExternalURL(VKUIURL* url) {
    UXTabBarController* tabs = tabBarController();
    if (tabs && tabs->isViewLoaded() && vx_isPartialScreen(tabs->view())) return showStoreRequiresFullScreenAlert();
    if (!url || sameURL(url, _launchURL.get())) return;  // the application is loading with it
    if (!_loaded) return fl_loadApplicationWithURL(url);
    _loadingURL = true;
    obSendSuper<void>(this, base(), OB_SEL("showExternalURL:"), url);
}

void FLVKUIApplicationController::impl_resolverDidFinish(OBObject* resolver, const OBDictionary& result) {
    obSendSuper<void>(this, base(), OB_SEL("URLResolver:didFinishWithResult:"), resolver, result);
    _loadingURL = false;
}

Ref<UXAlertController> FLVKUIApplicationController::storeRequiresFullScreenAlert() {
    auto localized = [](std::string_view key) { return OBBundle::mainBundle()->localizedStringForKey(key, ""); };
    Ref<UXAlertController> alert = UXAlertController::alertControllerWithTitle_message_preferredStyle(
        localized("Store_Only_Available_Full_Screen_Title"), localized("Store_Only_Available_Full_Screen_Message"),
        UXAlertControllerStyleAlert);
    alert->addAction(UXAlertAction::actionWithTitle_style_handler(localized("OK"), UXAlertActionStyleCancel).get());
    return alert;
}

void FLVKUIApplicationController::showStoreRequiresFullScreenAlert() {
    UXApplication* application = UXApplication::sharedApplication();
    Ref<OBObject> delegate(application ? dynamic_cast<OBObject*>(application->delegate()) : nullptr);
    static const OBSel coordinatorSel = obSel("criticalAlertCoordinator");
    if (!delegate) return;
    auto present = [delegate] {
        static const OBSel sel = obSel("presentAlertController:animated:");
        OBClass* cls = delegate->obClass();
        if (obRespondsToSelector(cls, sel)) obSendBoxed(cls, sel, OBArray{OBValue(Ref<OBObject>(storeRequiresFullScreenAlert())), OBValue(true)});
    };
    const OBValue coordinator =
        obRespondsToSelector(delegate.get(), coordinatorSel) ? obSendBoxed(delegate.get(), coordinatorSel) : OBValue();
    if (auto* critical = dynamic_cast<FLCriticalAlertCoordinating*>(coordinator.object().get()))
        critical->invokeAfterCriticalAlertDismisses(present);
    else
        present();
}

void FLVKUIApplicationController::updateTabBarTint() {
    if (UXTabBarController* tabs = tabBarController()) tintTabBarWithViewController(tabs->selectedViewController());
}

void FLVKUIApplicationController::obRegister(OBRegistry& r) {
    r.def<FLVKUIApplicationController, VKUIApplicationController>("FLVKUIApplicationController")
        .exposed("loadApplicationIfNeeded", &FLVKUIApplicationController::loadApplicationIfNeeded)
        .exposed("isLoadingURL", &FLVKUIApplicationController::isLoadingURL)
        .exposed("showStoreRequiresFullScreenAlert", &FLVKUIApplicationController::showStoreRequiresFullScreenAlert)
        .exposed("updateTabBarTint", &FLVKUIApplicationController::updateTabBarTint)
        .dispatched("loadApplicationWithOptions:", &FLVKUIApplicationController::impl_loadApplicationWithOptions)
        .dispatched("selectTabWithIdentifier:", &FLVKUIApplicationController::impl_selectTab)
        .dispatched("navigationDocumentStackDidChange:", &FLVKUIApplicationController::impl_stackDidChange)
        .dispatched("showExternalURL:", &FLVKUIApplicationController::impl_showExternalURL)
        .dispatched("URLResolver:didFinishWithResult:", &FLVKUIApplicationController::impl_resolverDidFinish)
        .dispatched("_reloadRootViewControllers", &FLVKUIApplicationController::impl_reloadRootViewControllers)
        .adopts("UXTabBarControllerDelegate")
        .exposed("tabBarController:didSelectViewController:", &FLVKUIApplicationController::tabBarController_didSelectViewController);
}
