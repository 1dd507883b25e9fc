/*
 * Replaces chosen steps of the store UI's page with the app's own: each override decides from page
 * or store state, then usually hands on to the superclass through obSendSuper with the same
 * selector. The upsell flag is the state they share. It is read when a placeholder is made, when
 * the page protocol changes, when output arrives or a load finishes, and when a modal is
 * presented, so it has to be set before the load it is meant to shape. The fetch and reselect
 * overrides share one rule instead, worked out from the section, the navigation stack and the
 * release.
 */
#include "FLStorePageViewController.h"

#include "FLStoreController.h"
#include "FLWebViewController.h"

#include "platform/core/OBError.h"
#include "platform/frameworks/storefw/VIStoreURLOperation.h"
#include "platform/frameworks/storeui/VUPlaceholderViewController.h"
#include "platform/frameworks/vxcommoncore/VXDevice.h"
#include "platform/frameworks/vxcommoncore/VXSystemRelease.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXTabBarController.h"
#include "platform/ui/UXView.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBIvar.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXPopoverController.h"

OB_REGISTERS(FLStorePageViewController);

// The mark is only ever put on: clearing the page's flag later leaves a web page already marked as
// it was. A child of another kind, such as a placeholder or a structured page, is passed over.
void FLStorePageViewController::_installUpsellOnFLWebViews() {
    if (!_upsellPage) return;
    if (auto* web = dynamic_cast<FLWebViewController*>(activeChildViewController())) web->setUpsellPage(true);
}

Ref<VUViewController> FLStorePageViewController::impl_newPlaceholderViewController() {
    Ref<VUViewController> placeholder =
        obSendSuper<Ref<VUViewController>>(this, obClassOf<VUStorePageViewController>(), OB_SEL("newPlaceholderViewController"));
    // A placeholder of another class has no script properties to change, so it goes back just as
    // the superclass made it.
    auto* shown = dynamic_cast<VUPlaceholderViewController*>(placeholder.get());
    if (!_upsellPage || !shown) return placeholder;
    // The properties are taken as a copy, changed and then set back; without the last call the
    // placeholder would keep its old ones. The background is read at this moment, so a colour
    // given to the page's view later does not reach this placeholder.
    Ref<VUScriptProperties> properties = shown->copyScriptProperties();
    properties->setScrollingDisabled(true);
    properties->setBackgroundColor(view()->backgroundColor().get());
    shown->setScriptProperties(properties.get());
    return placeholder;
}

void FLStorePageViewController::impl_storePageProtocolDidChange() {
    // The orientations are put in place before the superclass hears of the change, so its own
    // handling already sees the wider list. On a tablet, or on a page that is not an upsell, the
    // loaded page's own list stands.
    if (_upsellPage && !isPad())
        storePageProtocol()->setAllowedOrientations({std::string(kVUOrientationStringPortrait), std::string(kVUOrientationStringLandscapeLeft),
                                                     std::string(kVUOrientationStringLandscapeRight)});
    obSendSuper<void>(this, obClassOf<VUStorePageViewController>(), OB_SEL("storePageProtocolDidChange"));
}

bool FLStorePageViewController::isRootOfStandardSection() {
    UXNavigationController* navigation = navigationController();
    // Without a navigation controller the stack is empty, which the emptiness test below turns
    // into false before front() is reached.
    const std::vector<Ref<UXViewController>> stack = navigation ? navigation->viewControllers() : std::vector<Ref<UXViewController>>{};
    // The first controller of the stack is compared, not the top one, so the root still counts as
    // root while other pages lie above it, and a pushed page never does.
    return section() && section()->type() == 1 && !stack.empty() && stack.front().get() == this;
}

bool FLStorePageViewController::waitsForAnOutsideLink() { return !isQuillrunOrLater() && isRootOfStandardSection() && !isExternalRequest(); }

bool FLStorePageViewController::impl_shouldFetchAutomatically() {
    // The rule can only hold a fetch back: when the page is not waiting, the superclass still has
    // the last word.
    return !waitsForAnOutsideLink() && obSendSuper<bool>(this, obClassOf<VUStorePageViewController>(), OB_SEL("_shouldFetchAutomatically"));
}

void FLStorePageViewController::impl_didReselectTab(UXTabBarController* tabBar) {
    // While the page waits, the tap is dropped whole, so the superclass neither reloads nor does
    // anything else for it.
    if (!waitsForAnOutsideLink())
        obSendSuper<void>(this, obClassOf<VUStorePageViewController>(), OB_SEL("tabBarControllerDidReselectTabBarItem:"), tabBar);
}

void FLStorePageViewController::impl_failedWithError(VIStoreURLOperation* operation, OBError* error) {
    Ref<FLStoreController> store = FLStoreController::sharedStoreController();
    // Just the error is withheld. The superclass is still told of the failure, with a null error,
    // so that it can end the load. With no store controller the error passes through unchanged.
    OBError* shown = store && !store->canShowErrorAlerts() ? nullptr : error;
    obSendSuper<void>(this, obClassOf<VUStorePageViewController>(), OB_SEL("operation:failedWithError:"), operation, shown);
}

void FLStorePageViewController::impl_finishedWithOutput(VIStoreURLOperation* operation, const OBValue& output) {
    // The superclass handles the output first, so that the mark goes on the child it leaves active
    // and not on the one shown before.
    obSendSuper<void>(this, obClassOf<VUStorePageViewController>(), OB_SEL("operation:finishedWithOutput:"), operation, output);
    _installUpsellOnFLWebViews();
}

void FLStorePageViewController::impl_storePageFinished(VUStorePageViewController* page, bool success) {
    Ref<FLStoreController> store = FLStoreController::sharedStoreController();
    // With no store controller the superclass finishes the load. With one, the superclass is not
    // called from here: the store controller gets this page and the result instead.
    if (!store) {
        obSendSuper<void>(this, obClassOf<VUStorePageViewController>(), OB_SEL("storePage:finishedWithSuccess:"), page, success);
        return;
    }
    // Marked again here, before the store controller hears of the page, in case the active child
    // has changed since the output arrived. An already marked page is just set to true once more.
    _installUpsellOnFLWebViews();
    store->pageDidLoad_withSuccess(this, success);
}

void FLStorePageViewController::impl_viewWillDisappear(bool animated) {
    // The popover belongs to the superclass, so it is read by its ivar's name, looked up once. If
    // there is no such ivar, or it holds nothing, the cast gives null and there is nothing to
    // dismiss.
    static const OBIvar* popoverIvar = obClassOf<VUStorePageViewController>()->ivarNamed("_navigationMenuPopover");
    if (auto* popover = dynamic_cast<UXPopoverController*>(popoverIvar ? popoverIvar->read(this).objectPointer() : nullptr))
        popover->dismissPopoverAnimated(animated);
    obSendSuper<void>(this, obClassOf<VUStorePageViewController>(), OB_SEL("viewWillDisappear:"), animated);
}

namespace {
// The app's main controller, through the application's delegate, by name (the app shell makes both).
Ref<OBObject> mainViewController() {
    static const OBSel main = obSel("mainViewController");
    UXApplication* application = UXApplication::sharedApplication();
    auto* delegate = application ? dynamic_cast<OBObject*>(application->delegate()) : nullptr;
    // A null result covers no application, no delegate, a delegate that is not an OBObject, and
    // one that does not answer the selector; the caller then falls back to the page itself.
    return delegate && obRespondsToSelector(delegate, main) ? obSendBoxed(delegate, main).object() : nullptr;
}
}  // namespace

void FLStorePageViewController::impl_presentModal(UXViewController* controller, int64_t transition) {
    static const OBSel present = obSel("presentModalViewController:withTransition:");
    // The main controller is looked up just for an upsell page, and afresh for each modal, so a
    // change of delegate takes effect at once.
    Ref<OBObject> main = _upsellPage ? mainViewController() : nullptr;
    // The test against this matters: the selector sent below is the one this method answers, so
    // sending it to itself would come back here without end.
    if (main && main.get() != this && obRespondsToSelector(main.get(), present)) {
        obSendBoxed(main.get(), present, OBArray{OBValue(Ref<OBObject>(controller)), OBValue(transition)});
        return;
    }
    obSendSuper<void>(this, obClassOf<VUStorePageViewController>(), present, controller, transition);
}

// The dispatched names are the overrides, and each must match the selector its method passes to
// obSendSuper. The exposed ones are the class's own methods, callable by name.
void FLStorePageViewController::obRegister(OBRegistry& r) {
    r.def<FLStorePageViewController, VUStorePageViewController>("FLStorePageViewController")
        .adopts("VIURLOperationDelegate")
        .adopts("VUStorePageViewControllerResponder")
        .adopts("DXStorePageViewController")
        .ivar("upsellPage", &FLStorePageViewController::_upsellPage)
        .exposed("isUpsellPage", &FLStorePageViewController::isUpsellPage)
        .exposed("setUpsellPage:", &FLStorePageViewController::setUpsellPage)
        .exposed("_installUpsellOnFLWebViews", &FLStorePageViewController::_installUpsellOnFLWebViews)
        .dispatched("operation:failedWithError:", &FLStorePageViewController::impl_failedWithError)
        .dispatched("operation:finishedWithOutput:", &FLStorePageViewController::impl_finishedWithOutput)
        .dispatched("storePage:finishedWithSuccess:", &FLStorePageViewController::impl_storePageFinished)
        .dispatched("newPlaceholderViewController", &FLStorePageViewController::impl_newPlaceholderViewController)
        .dispatched("storePageProtocolDidChange", &FLStorePageViewController::impl_storePageProtocolDidChange)
        .dispatched("_shouldFetchAutomatically", &FLStorePageViewController::impl_shouldFetchAutomatically)
        .dispatched("tabBarControllerDidReselectTabBarItem:", &FLStorePageViewController::impl_didReselectTab)
        .dispatched("viewWillDisappear:", &FLStorePageViewController::impl_viewWillDisappear)
        .dispatched("presentModalViewController:withTransition:", &FLStorePageViewController::impl_presentModal);
}
