/*
 * Joins the store's application controller to the shell around it. Calls the runtime dispatches by
 * selector land in the impl_ methods, which add their own rules and mostly pass on to the base
 * class with obSendSuper. Transition and navigation questions go to the shell's root tab
 * controller or to the delegate it names. _loaded, _loadingURL and _launchURL tie the loading
 * calls together: they decide whether a URL starts the application, is opened in the running one
 * or is ignored, and whether tabs may be selected meanwhile.
 */
#include "FLVKUIApplicationController.h"

#include "app/library/booksviews/UXViewController+FLFlowControllers.h"
#include "app/mediacore/imaging/UXView+VXAdditions.h"
#include "app/shell/launch/FLCriticalAlertCoordinating.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRegistry.h"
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
// The class from which obSendSuper starts its search, so an override here reaches the inherited
// implementation and not itself.
const OBClass* base() { return obClassOf<VKUIApplicationController>(); }

// The shell's root tab controller class, once registered (a kind of the store's tab bar controller).
OBClass* mainViewControllerClass() {
    // Looked up by name on each call, so a class registered later is still found. A class of that
    // name that is no store tab bar controller counts as absent.
    OBClass* cls = obClassNamed(FLMainViewControllerClassName);
    return cls && cls->isSubclassOf(obClassOf<VKUITabBarController>()) ? cls : nullptr;
}

// The object answers the selector and is not the asker (no loop back into the asker).
bool answers(const Ref<OBObject>& object, const OBObject* asker, const char* selector) {
    return object && object.get() != asker && obRespondsToSelector(object.get(), obSel(selector));
}

// The base class answers the selector (its optional calls are passed on only then).
bool baseAnswers(const char* selector) { return base()->instancesRespondToSelector(obSel(selector)); }

// A missing URL on either side is never equal, not even to another missing one. So once _launchURL
// is cleared, no URL matches it.
bool sameURL(VKUIURL* a, VKUIURL* b) {
    return a && b && a->underlyingURL() && b->underlyingURL() && a->underlyingURL()->absoluteString() == b->underlyingURL()->absoluteString();
}
}  // namespace

Ref<FLVKUIApplicationController> FLVKUIApplicationController::initWithClientContextClass(OBClass* contextClass) {
    Ref<FLVKUIApplicationController> controller = makeWithClientContextClass<FLVKUIApplicationController>(contextClass);
    // From here on the tab bar's delegate calls arrive at this object. Both the controller and its
    // tab bar may be null.
    if (controller && controller->tabBarController()) controller->tabBarController()->setDelegate(controller.get());
    return controller;
}

OBClass* FLVKUIApplicationController::impl_tabBarControllerClass() {
    OBClass* main = mainViewControllerClass();
    // A class that cannot be instantiated through a factory is no use as the tab bar, so the base
    // class's choice stands in.
    return main && main->hasFactory() ? main : obSendSuper<OBClass*>(this, base(), OB_SEL("_tabBarControllerClass"));
}

// Null unless the root is of the shell's class. Callers treat null as "nobody to ask", so with
// another root the forwarding below does nothing.
UXViewController* FLVKUIApplicationController::mainViewController() const {
    OBClass* main = mainViewControllerClass();
    UXViewController* root = rootViewController();
    return main && root && obIsKindOfClass(root, main) ? root : nullptr;
}

OBObject* FLVKUIApplicationController::_presenter() const {
    // The root tab controller hosts the presenter; else one up the tree from it.
    if (OBObject* hosted = flHostedFlowControllerConformingToProtocol(mainViewController(), "FLPresenting")) return hosted;
    return flAncestorFlowControllerConformingToProtocol(mainViewController(), "FLPresenting");
}

// The presenter is told before the document is pushed. The answer is true whether or not a
// presenter was found, so this method never holds a push back.
bool FLVKUIApplicationController::impl_willPushModalDocument(VKUINavigationDocumentController*, const OBDictionary&, const OBDictionary&) {
    static const OBSel prepare = obSel("presenterPrepareForOverlayPresentation");
    if (OBObject* presenter = _presenter(); presenter && obRespondsToSelector(presenter, prepare)) obSendBoxed(presenter, prepare);
    return true;
}

// Asks the root tab controller for an object by selector, without needing its C++ type. No root,
// or a root that does not know the selector, gives null.
Ref<OBObject> FLVKUIApplicationController::mainViewControllerAnswer(const char* selector) const {
    Ref<OBObject> main(mainViewController());
    return answers(main, this, selector) ? obSendBoxed(main.get(), obSel(selector)).object() : nullptr;
}

Ref<OBObject> FLVKUIApplicationController::tabBarController_animationControllerForTransitionFromViewController_toViewController(
    UXTabBarController*, UXViewController*, UXViewController*) {
    // The root controller picks the animation without being told which two controllers are
    // involved; null means it offers none.
    return mainViewControllerAnswer("tabBarTransitionAnimation");
}

// Finds the navigation delegate named by the root controller, if it has both the C++ interface and
// this selector. This controller is such a delegate too, so the asker test in answers matters: if
// the root named this object, each call would be forwarded to itself without end. The result keeps
// the reference beside the interface pointer for the length of the call.
FLVKUIApplicationController::Forward FLVKUIApplicationController::navigationDelegateAnswering(const char* selector) const {
    Ref<OBObject> target = mainViewControllerAnswer("navigationControllerDelegate");
    auto* view = dynamic_cast<UXNavigationControllerDelegate*>(target.get());
    return view && answers(target, this, selector) ? Forward{target, view} : Forward{};
}

void FLVKUIApplicationController::navigationController_willShowViewController_animated(UXNavigationController* nav,
                                                                                      UXViewController* shown, bool animated) {
    // The selector string must match the method called below it, since the string is what the
    // target is tested for. An empty result drops the call.
    if (Forward f = navigationDelegateAnswering("navigationController:willShowViewController:animated:"))
        f.view->navigationController_willShowViewController_animated(nav, shown, animated);
}

void FLVKUIApplicationController::navigationController_didShowViewController_animated(UXNavigationController* nav,
                                                                                     UXViewController* shown, bool animated) {
    if (Forward f = navigationDelegateAnswering("navigationController:didShowViewController:animated:"))
        f.view->navigationController_didShowViewController_animated(nav, shown, animated);
}

Ref<OBObject> FLVKUIApplicationController::navigationController_animationControllerForOperation_fromViewController_toViewController(
    UXNavigationController* nav, UXNavigationControllerOperation operation, UXViewController* from, UXViewController* to) {
    Forward f = navigationDelegateAnswering("navigationController:animationControllerForOperation:fromViewController:toViewController:");
    // Null when no delegate answers, so the navigation controller gets no custom animator from
    // here.
    return f ? f.view->navigationController_animationControllerForOperation_fromViewController_toViewController(nav, operation, from, to) : nullptr;
}

Ref<OBObject> FLVKUIApplicationController::navigationController_interactionControllerForAnimationController(UXNavigationController* nav,
                                                                                                           OBObject* animator) {
    // Checked separately from the animator, as a delegate may supply an animator and no
    // interaction controller.
    Forward f = navigationDelegateAnswering("navigationController:interactionControllerForAnimationController:");
    return f ? f.view->navigationController_interactionControllerForAnimationController(nav, animator) : nullptr;
}

void FLVKUIApplicationController::vx_navigationController_dismissChildViewController_animated(UXNavigationController* nav,
                                                                                             UXViewController* child, bool animated) {
    // This call is sent by selector with boxed arguments, not through the C++ interface. The array
    // must follow the order of the selector's parts: navigation controller, child, animated.
    static constexpr const char* selector = "vx_navigationController:dismissChildViewController:animated:";
    Ref<OBObject> target = mainViewControllerAnswer("navigationControllerDelegate");
    if (answers(target, this, selector))
        obSendBoxed(target.get(), obSel(selector), OBArray{OBValue(Ref<OBObject>(nav)), OBValue(Ref<OBObject>(child)), OBValue(animated)});
}

// Sends a notice with this controller as its one argument, so the selector passed in must take
// exactly one. A delegate that does not know it is passed over silently.
void FLVKUIApplicationController::tellDelegate(const char* selector) {
    Ref<OBObject> delegate = this->delegate();
    const OBSel sel = obSel(selector);
    if (delegate && obRespondsToSelector(delegate.get(), sel)) obSendBoxed(delegate.get(), sel, OBArray{OBValue(Ref<OBObject>(this))});
}

void FLVKUIApplicationController::tabBarController_didSelectViewController(UXTabBarController* tabBar, UXViewController* selected) {
    // Fits the selected view to the tab bar's bounds before the delegate hears of the change. A
    // view that is not loaded yet is left alone.
    if (tabBar && selected && selected->isViewLoaded()) selected->view()->setFrame(tabBar->view()->bounds());
    tellDelegate("applicationDidChangeSelectedViewController:");
}

void FLVKUIApplicationController::tabBarController_willDisplayViewController(UXTabBarController* tabBar, UXViewController* controller) {
    // The base class may not implement this optional call, so it is asked first; the same guard
    // stands in the size transition below.
    if (baseAnswers("tabBarController:willDisplayViewController:"))
        VKUIApplicationController::tabBarController_willDisplayViewController(tabBar, controller);
}

void FLVKUIApplicationController::tabBarController_willTransitionToSize_withTransitionCoordinator(UXTabBarController* tabBar, GFSize size,
                                                                                                 OBObject* coordinator) {
    if (baseAnswers("tabBarController:willTransitionToSize:withTransitionCoordinator:"))
        VKUIApplicationController::tabBarController_willTransitionToSize_withTransitionCoordinator(tabBar, size, coordinator);
}

// A reload during a transition waits for the transition to end. The completion calls
// _reloadRootViewControllers again instead of the base class, so a transition running by then is
// respected too. With no coordinator, or one that does not accept the block, the reload happens at
// once.
void FLVKUIApplicationController::impl_reloadRootViewControllers() {
    UXTabBarController* tabs = tabBarController();
    UXTransitionCoordinator* coordinator = tabs ? tabs->transitionCoordinator() : nullptr;
    // Held weakly, so a pending transition does not keep the controller alive; if it is gone by
    // then, the reload is dropped.
    Weak<FLVKUIApplicationController> weak(this);
    if (coordinator && coordinator->animateAlongsideTransition_completion(nullptr, [weak](auto*) {
            if (Ref<FLVKUIApplicationController> self = weak.lock()) self->_reloadRootViewControllers();
        }))
        return;
    obSendSuper<void>(this, base(), OB_SEL("_reloadRootViewControllers"));
}

void FLVKUIApplicationController::loadApplicationIfNeeded() {
    // The flag is not set here but in impl_loadApplicationWithOptions, when the load reaches it.
    if (!_loaded) loadApplication();
}

void FLVKUIApplicationController::impl_loadApplicationWithOptions(const OBDictionary& options) {
    // Set before the base class runs, so a URL that arrives from inside the load is not taken for
    // a first launch and does not start a second one.
    _loaded = true;
    obSendSuper<void>(this, base(), OB_SEL("loadApplicationWithOptions:"), options);
}

UXViewController* FLVKUIApplicationController::impl_selectTab(const std::string& identifier) {
    // While an external URL is loading, a tab selection is refused with null and the base class is
    // not asked, so it cannot take the place of the page being opened.
    if (_loadingURL) return nullptr;
    return obSendSuper<UXViewController*>(this, base(), OB_SEL("selectTabWithIdentifier:"), identifier);
}

void FLVKUIApplicationController::impl_stackDidChange(VKUINavigationDocumentController* stack) {
    // An empty stack does not end the loading, as there is no page to show yet. The flag is
    // cleared before the delegate is told, so the delegate may select a tab right away, and later
    // changes of the same stack do not tell it again.
    if (stack && stack->documentCount() > 0 && _loadingURL) {
        _loadingURL = false;
        tellDelegate("applicationDidChangeNavigationStack:");
    }
    obSendSuper<void>(this, base(), OB_SEL("navigationDocumentStackDidChange:"), stack);
}

void FLVKUIApplicationController::fl_loadApplicationWithURL(VKUIURL* url) {
    // Serves the first load only. Once the application is loaded, or without a usable address,
    // nothing happens.
    if (_loaded || !url || !url->underlyingURL()) return;
    // Remembered before the load starts, so that impl_showExternalURL can recognise the same
    // address when it is delivered a second time.
    _launchURL = url;
    Weak<FLVKUIApplicationController> weak(this);
    // The memory is limited in time: after kLaunchURLLifetime the same address counts as a new
    // request again. The weak reference lets the controller go before the timer fires.
    obDispatchAfterSeconds(kLaunchURLLifetime, obDispatchGetMainQueue(), [weak] {
        if (Ref<FLVKUIApplicationController> self = weak.lock()) self->_launchURL = nullptr;
    });
    OBDictionary options = applicationOptionsWithLaunchOptions({});
    // Added to the usual launch options, so the load differs from a plain one only in this key.
    options.set("url", OBValue(url->underlyingURL()->absoluteString()));
    loadApplicationWithOptions(options);
}

void FLVKUIApplicationController::impl_showExternalURL(VKUIURL* url) {
    UXTabBarController* tabs = tabBarController();
    // Comes first, so in a partial screen even a null or repeated URL shows the alert, and neither
    // the flags nor the shell's visibility are touched.
    if (tabs && tabs->isViewLoaded() && vx_isPartialScreen(tabs->view())) return showStoreRequiresFullScreenAlert();
    // For example, a launch with address A followed by A again within the lifetime is ignored
    // here, while address B goes on to be opened.
    if (!url || sameURL(url, _launchURL.get())) return;  // the application is loading with it
    static const OBSel adjust = obSel("adjustStoreAndTabBarVisibility:");
    // The shell is asked to adjust before either way of opening the URL, so this covers a first
    // load as well as a running application.
    if (UXViewController* main = mainViewController(); main && obRespondsToSelector(main, adjust)) obSendBoxed(main, adjust, OBArray{OBValue(true)});
    // The address becomes part of the first load. _loadingURL stays false on this path, so tab
    // selection is not held back by it.
    if (!_loaded) return fl_loadApplicationWithURL(url);
    // Set before the base class starts. If the resolver finished inside that call, setting it
    // afterwards would leave it true and tab selection would stay refused.
    _loadingURL = true;
    obSendSuper<void>(this, base(), OB_SEL("showExternalURL:"), url);
}

void FLVKUIApplicationController::impl_resolverDidFinish(OBObject* resolver, const OBDictionary& result) {
    // The base class handles the result while the flag is still set, so a stack change it causes
    // can still tell the delegate, and tab selections it makes through this class are refused. The
    // flag is then cleared for every result, including one that brought no page.
    obSendSuper<void>(this, base(), OB_SEL("URLResolver:didFinishWithResult:"), resolver, result);
    _loadingURL = false;
}

// Builds a new alert each time, with its texts looked up through this class's bundle. The single
// button has the cancel style and no handler, so it only closes the alert.
Ref<UXAlertController> FLVKUIApplicationController::storeRequiresFullScreenAlert() {
    auto localized = [](std::string_view key) { return OBBundle::localizedStringForClass(obClassOf<FLVKUIApplicationController>(), key); };
    Ref<UXAlertController> alert = UXAlertController::alertControllerWithTitle_message_preferredStyle(
        localized("Store_Only_Available_Full_Screen_Title"), localized("Store_Only_Available_Full_Screen_Message"),
        UXAlertControllerStyleAlert);
    alert->addAction(UXAlertAction::actionWithTitle_style_handler(localized("OK"), UXAlertActionStyleCancel).get());
    return alert;
}

// Has the application delegate show the alert, after any critical alert if the delegate offers a
// coordinator for that. Each thing asked of the delegate is optional: without a coordinator the
// alert is presented at once, and without the presenting method nothing is shown.
void FLVKUIApplicationController::showStoreRequiresFullScreenAlert() {
    UXApplication* application = UXApplication::sharedApplication();
    Ref<OBObject> delegate(application ? dynamic_cast<OBObject*>(application->delegate()) : nullptr);
    static const OBSel coordinatorSel = obSel("criticalAlertCoordinator");
    if (!delegate) return;
    // Owns a reference to the delegate, because the coordinator may run it after this method has
    // returned. The alert is not built until then.
    auto present = [delegate] {
        static const OBSel sel = obSel("presentAlertController:animated:");
        // The message goes to the delegate's class, not to the object, so the selector is looked
        // up as a class method.
        OBClass* cls = delegate->obClass();
        if (obRespondsToSelector(cls, sel)) obSendBoxed(cls, sel, OBArray{OBValue(Ref<OBObject>(storeRequiresFullScreenAlert())), OBValue(true)});
    };
    // A delegate without the method gives an empty value, which fails the cast below just as an
    // object of another kind does.
    const OBValue coordinator =
        obRespondsToSelector(delegate.get(), coordinatorSel) ? obSendBoxed(delegate.get(), coordinatorSel) : OBValue();
    if (auto* critical = dynamic_cast<FLCriticalAlertCoordinating*>(coordinator.object().get()))
        critical->invokeAfterCriticalAlertDismisses(present);
    else
        present();
}

void FLVKUIApplicationController::updateTabBarTint() {
    // Applies the tint for whichever tab is selected now; without a tab bar there is nothing to
    // do.
    if (UXTabBarController* tabs = tabBarController()) tintTabBarWithViewController(tabs->selectedViewController());
}

// Ties selector strings to methods. The dispatched entries are the impl_ overrides, and their
// names must equal those given to obSendSuper: "showExternalURL:" here and in
// impl_showExternalURL, for example. The delegate methods are listed with the protocol they belong
// to, and a string that differs from the sender's would leave its method uncalled.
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
        .dispatched("_tabBarControllerClass", &FLVKUIApplicationController::impl_tabBarControllerClass)
        .dispatched("modalDocumentController:willPushDocument:options:", &FLVKUIApplicationController::impl_willPushModalDocument)
        .exposed("mainViewController", &FLVKUIApplicationController::mainViewController)
        .exposed("_presenter", &FLVKUIApplicationController::_presenter)
        .adopts("UXTabBarControllerDelegate")
        .exposed("tabBarController:didSelectViewController:", &FLVKUIApplicationController::tabBarController_didSelectViewController)
        .exposed("tabBarController:willDisplayViewController:", &FLVKUIApplicationController::tabBarController_willDisplayViewController)
        .exposed("tabBarController:willTransitionToSize:withTransitionCoordinator:",
                 &FLVKUIApplicationController::tabBarController_willTransitionToSize_withTransitionCoordinator)
        .exposed("tabBarController:animationControllerForTransitionFromViewController:toViewController:",
                 &FLVKUIApplicationController::tabBarController_animationControllerForTransitionFromViewController_toViewController)
        .adopts("UXNavigationControllerDelegate")
        .exposed("navigationController:willShowViewController:animated:",
                 &FLVKUIApplicationController::navigationController_willShowViewController_animated)
        .exposed("navigationController:didShowViewController:animated:",
                 &FLVKUIApplicationController::navigationController_didShowViewController_animated)
        .exposed("navigationController:animationControllerForOperation:fromViewController:toViewController:",
                 &FLVKUIApplicationController::navigationController_animationControllerForOperation_fromViewController_toViewController)
        .exposed("navigationController:interactionControllerForAnimationController:",
                 &FLVKUIApplicationController::navigationController_interactionControllerForAnimationController)
        .exposed("vx_navigationController:dismissChildViewController:animated:",
                 &FLVKUIApplicationController::vx_navigationController_dismissChildViewController_animated);
}
