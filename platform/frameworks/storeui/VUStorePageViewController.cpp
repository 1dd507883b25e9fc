/*
 * Loads a store page and shows it as one swapped child: a placeholder while the fetch runs, then a
 * web page, a structured page or a network lockout. reloadData starts an operation with this
 * object as its delegate; the output or error comes back through dispatched methods, which ignore
 * any operation other than _operation. Results are reported through finishLoad to the shared
 * client controller. A loaded page also brings its navigation menu and protocol, which drive the
 * right bar button and the allowed orientations. Choosing a menu place reloads this page or opens
 * a new one.
 */
#include "platform/frameworks/storeui/VUStorePageViewController.h"

#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VINetworkObserver.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/frameworks/storefw/VIStoreURLOperation.h"
#include "platform/frameworks/storefw/VIURLOperationDataProvider.h"
#include "platform/frameworks/storeui/VUClientApplicationController.h"
#include "platform/frameworks/storeui/VUDialogManager.h"
#include "platform/frameworks/storeui/VUNavigationController.h"
#include "platform/frameworks/storeui/VUOverlayViewController.h"
#include "platform/frameworks/storeui/VUStructuredPage.h"
#include "platform/frameworks/storeui/VUViewControllerContext.h"
#include "platform/frameworks/storeui/VUViewControllerFactory.h"
#include "platform/frameworks/storeui/VUWebViewController.h"
#include "platform/frameworks/tradewell/VSWebURL.h"
#include "platform/net/OBURLError.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXPopoverBackgroundView.h"
#include "platform/ui/UXPopoverController.h"
#include "platform/ui/UXTabBarController.h"
#include "platform/ui/UXView.h"

OB_REGISTERS(VUStorePageViewController);

namespace {
// The match is exact, and an absent type counts as not HTML, so such output is tried as a
// structured page.
bool isHTML(const std::optional<std::string>& MIMEType) {
    return MIMEType && (*MIMEType == "text/html" || *MIMEType == "application/xhtml+xml");
}
// Only these two codes of the URL error domain bring up the lockout; other errors go to a dialog.
bool isOffline(const OBError* error) {
    return error && error->domain() == OBURLErrorDomain &&
           (error->code() == OBURLErrorNotConnectedToInternet || error->code() == OBURLErrorCannotConnectToHost);
}
const Ref<OBLog>& pagesLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("storeui", "pages");
    return log;
}
constexpr GFFloat kMenuRowHeight = 44;
constexpr GFFloat kMenuWidth = 280;
// With no shared client controller, a factory is made for the call, so the callers below need no
// null check.
Ref<VUViewControllerFactory> factory() {
    Ref<VUClientApplicationController> client = VUClientApplicationController::sharedController();
    return client ? client->viewControllerFactory() : VUViewControllerFactory::make();
}
}  // namespace

VUStorePageViewController::VUStorePageViewController() = default;
VUStorePageViewController::~VUStorePageViewController() {
    if (_operation) _operation->cancel();
}

Ref<VUStorePageViewController> VUStorePageViewController::initWithSection(VUSection* section) {
    return makeWithSection<VUStorePageViewController>(section);
}

// The page it shows, kept by its address or bag key.
Ref<VUViewControllerContext> VUStorePageViewController::impl_copyArchivableContext() {
    Ref<VUViewControllerContext> context = VUViewControllerContext::make(VUViewControllerContextTypeStorePage);
    context->setTitle(title());
    // Archives what a load would fetch, so a page without properties of its own keeps its
    // section's address or its bag key as already mapped by the client controller.
    if (Ref<VSURLRequestProperties> p = requestPropertiesForLoad()) {
        context->setURLString(p->URL());
        context->setURLBagKey(p->URLBagKey());
    }
    return context;
}

void VUStorePageViewController::impl_restoreArchivableContext(VUViewControllerContext* context) {
    if (!context) return;
    setTitle(context->title());
    // The address wins when the context holds both; with neither, only the title is restored.
    if (!context->URLString().empty()) {
        setURLRequestProperties(VSURLRequestProperties::initWithURL(context->URLString()).get());
    } else if (!context->URLBagKey().empty()) {
        Ref<VSURLRequestProperties> p = VSURLRequestProperties::make();
        p->setURLBagKey(context->URLBagKey());
        setURLRequestProperties(p.get());
    }
}

Ref<VSURLRequestProperties> VUStorePageViewController::requestPropertiesForLoad() const {
    // The page's own properties come first, then the section's bag key as the client controller
    // maps it, then the section's address. Null means there is nothing to load. The section's
    // answer is worked out at each call and not stored, so a changed key or mapping is picked up
    // by the next load.
    if (_properties) return _properties;
    VUSection* s = section();
    if (!s) return nullptr;
    if (!s->URLBagKey().empty()) {
        Ref<VUClientApplicationController> client = VUClientApplicationController::sharedController();
        Ref<VSURLRequestProperties> p = VSURLRequestProperties::make();
        p->setURLBagKey(client ? client->URLBagKeyForIdentifier(s->URLBagKey()) : s->URLBagKey());
        return p;
    }
    return s->URLString().empty() ? nullptr : VSURLRequestProperties::initWithURL(s->URLString());
}

void VUStorePageViewController::reloadData() {
    // Set before the network check, so a load that ends offline still counts as fetched and
    // viewWillAppear: does not start another.
    _fetched = true;
    // _operation is emptied before cancel runs, so a callback made during the cancel no longer
    // matches it and is ignored.
    if (_operation) std::exchange(_operation, nullptr)->cancel();
    // Network type 0 brings up the lockout and ends the load as failed without starting a request.
    if (VINetworkObserver::sharedObserver()->networkType() == 0) {
        showLockout();
        finishLoad(false);
        return;
    }
    Ref<VSURLRequestProperties> properties = requestPropertiesForLoad();
    if (!properties) {
        finishLoad(false);
        return;
    }
    // Shown only once there is something to load; a page with no properties keeps its current
    // child.
    showChild(newPlaceholderViewController());
    _operation = VIStoreURLOperation::initWithRequestProperties(properties.get());
    _operation->setDataProvider(VIURLOperationDataProvider::make().get());
    // The delegate is in place before the operation is queued, so a quick result still has
    // somewhere to go.
    _operation->setDelegate(this);
    VIOperationQueue::mainQueue()->addOperation(_operation.get());
}

void VUStorePageViewController::operation_finishedWithOutput(VIStoreURLOperation* operation, const OBValue& output) {
    // The delegate call becomes a selector send, so a subclass that registers its own handler is
    // reached.
    obSend<void>(this, OB_SEL("operation:finishedWithOutput:"), operation, output);
}

void VUStorePageViewController::operation_failedWithError(VIStoreURLOperation* operation, OBError* error) {
    obSend<void>(this, OB_SEL("operation:failedWithError:"), operation, error);
}

void VUStorePageViewController::impl_finishedWithOutput(VIStoreURLOperation* operation, const OBValue& output) {
    // A result from an operation that reloadData has since replaced is dropped; otherwise an older
    // page could cover the newer load.
    if (operation != _operation.get()) return;
    // Cleared before the calls below, so a reload begun from within one of them keeps its own new
    // _operation.
    _operation = nullptr;
    Ref<OBHTTPURLResponse> response = operation->response();
    std::optional<std::string> MIMEType = response ? response->MIMEType() : std::nullopt;
    // Without a response the type is absent too, so the output takes the structured path. Past
    // this line response is therefore not null.
    if (!isHTML(MIMEType)) return showStructuredPage(output, response ? response->URL() : nullptr);
    Ref<VUViewController> page = factory()->newViewControllerForPage_ofType(output, VUPageTypeWeb);
    auto* web = dynamic_cast<VUWebViewController*>(page.get());
    // Checked before the child is swapped, so a failure here leaves the current child, normally
    // the placeholder, on screen.
    if (!web || !output.isData()) {
        finishLoad(false);
        return;
    }
    showChild(page);
    // A web page brings neither a menu nor a protocol, so those of an earlier structured page are
    // taken away.
    setNavigationMenu({}, nullptr);
    setStorePageProtocol(nullptr);
    // Weak, because _activeChild holds the web controller: a strong reference in its completion
    // would keep this page alive through its own child. The completion is set before loading
    // starts, and it alone reports the result of a web page.
    Weak<VUStorePageViewController> weak(this);
    web->setLoadCompletion([weak](bool success) {
        if (Ref<VUStorePageViewController> self = weak.lock()) self->finishLoad(success);
    });
    web->loadPageData_MIMEType_baseURL(output.data(), *MIMEType, response->URL());
}

void VUStorePageViewController::showStructuredPage(const OBValue& output, const Ref<OBURL>& pageURL) {
    // Raw data is parsed first, while anything else is taken as a property list. If no page comes
    // of it, the child, menu and protocol stay as they were and the load ends as failed.
    Ref<VUStructuredPage> structured = output.isData() ? VUStructuredPage::pageWithData(output.data()) : VUStructuredPage::pageWithPropertyList(output);
    Ref<VUViewController> page =
        structured ? factory()->newViewControllerForPage_ofType(OBValue(structured), VUPageTypeStructured) : nullptr;
    if (!page) return finishLoad(false);
    showChild(page);
    // Menu and protocol are applied before finishLoad, so whoever hears of the success finds the
    // new ones in place.
    setNavigationMenu(structured->navigationMenu(), pageURL);
    setStorePageProtocol(structured->protocol());
    finishLoad(true);
}

void VUStorePageViewController::impl_failedWithError(VIStoreURLOperation* operation, OBError* error) {
    if (operation != _operation.get()) return;
    _operation = nullptr;
    // An offline failure swaps the placeholder for the lockout. Another error opens a dialog and
    // leaves the child where it is, and a null error just ends the load as failed.
    if (isOffline(error)) {
        showLockout();
    } else if (error) {
        VUDialogManager::sharedInstance()->presentDialogForError(error);
    }
    finishLoad(false);
}

void VUStorePageViewController::showChild(Ref<VUViewController> child) {
    // The old child is removed before the new one is added, so there is one content child at a
    // time; a null child leaves none.
    if (_activeChild) removeContentChildViewController(_activeChild.get());
    _activeChild = std::move(child);
    if (_activeChild) addContentChildViewController(this, _activeChild.get());
}

void VUStorePageViewController::enqueueFetchOperation() { obSend<void>(this, OB_SEL("enqueueFetchOperation")); }

bool VUStorePageViewController::_shouldFetchAutomatically() { return obSend<bool>(this, OB_SEL("_shouldFetchAutomatically")); }

void VUStorePageViewController::impl_viewWillAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<VUViewController>(), OB_SEL("viewWillAppear:"), animated);
    // Covers the first load only: _fetched stops a later appearance, such as a return from a
    // pushed page, from fetching again, and _operation covers a load still under way.
    if (!_fetched && !_operation && _shouldFetchAutomatically()) enqueueFetchOperation();
}

void VUStorePageViewController::tabBarControllerDidReselectTabBarItem(UXTabBarController* tabBar) {
    obSend<void>(this, OB_SEL("tabBarControllerDidReselectTabBarItem:"), tabBar);
}

void VUStorePageViewController::impl_didReselectTab(UXTabBarController*) {
    UXNavigationController* navigation = navigationController();
    // With a stack of root and this page, reselecting the tab goes back to root. When this page is
    // the root, or has no navigation controller, it reloads instead.
    if (navigation && navigation->viewControllers().size() > 1 && navigation->viewControllers().front().get() != this) {
        navigation->popToRootViewControllerAnimated(true);
        return;
    }
    reloadData();
}

void VUStorePageViewController::setStorePageProtocol(VUStorePageProtocol* protocol) {
    // Null becomes an empty protocol, so a set never leaves _protocol null for
    // supportedInterfaceOrientations to read.
    _protocol = protocol ? Ref<VUStorePageProtocol>(protocol) : VUStorePageProtocol::make();
    storePageProtocolDidChange();
}

void VUStorePageViewController::storePageProtocolDidChange() { obSend<void>(this, OB_SEL("storePageProtocolDidChange")); }

uint64_t VUStorePageViewController::impl_supportedInterfaceOrientations() {
    const uint64_t mask = _protocol->interfaceOrientationMask();
    // A page naming only portrait answers just that mask, overriding the superclass; 0 hands the
    // question to the superclass.
    return mask ? mask : obSendSuper<uint64_t>(this, obClassOf<VUViewController>(), OB_SEL("supportedInterfaceOrientations"));
}

Ref<VUViewController> VUStorePageViewController::newPlaceholderViewController() {
    return obSend<Ref<VUViewController>>(this, OB_SEL("newPlaceholderViewController"));
}

Ref<VUViewController> VUStorePageViewController::impl_newPlaceholderViewController() { return factory()->newPlaceholderViewController(); }

void VUStorePageViewController::showLockout() { showChild(factory()->newNetworkLockoutViewControllerWithSection(section())); }

void VUStorePageViewController::finishLoad(bool success) { storePage_finishedWithSuccess(this, success); }

void VUStorePageViewController::storePage_finishedWithSuccess(VUStorePageViewController* page, bool success) {
    obSend<void>(this, OB_SEL("storePage:finishedWithSuccess:"), page, success);
}

void VUStorePageViewController::impl_storePageFinished(VUStorePageViewController* page, bool success) {
    // With no shared client controller the result goes no further.
    if (Ref<VUClientApplicationController> client = VUClientApplicationController::sharedController())
        client->pageDidLoad_withSuccess(page, success);
}

void VUStorePageViewController::setNavigationMenu(const std::vector<VUNavigationMenuItem>& items, const Ref<OBURL>& pageURL) {
    _navigationMenu.clear();
    for (const VUNavigationMenuItem& item : items) {
        // A relative address such as "../charts" is resolved against the page's address; without
        // one, it has to stand alone.
        Ref<OBURL> resolved = pageURL ? OBURL::URLWithString_relativeToURL(item.URLString, pageURL) : OBURL::URLWithString(item.URLString);
        Ref<OBURL> web = resolved ? VSWebURLWithString(resolved->absoluteString()) : nullptr;
        // A dropped place shifts the ones after it: if the second of three is left out, the third
        // is kept at index 1. Row tags and chosen indexes count these kept places.
        if (!web) {
            pagesLog()->error("Left a menu place out that is no web address: %s", item.URLString);
            continue;
        }
        _navigationMenu.push_back({item.title, web->absoluteString(), item.presentation});
    }
    UXNavigationItem* item = navigationItem();
    // Compares the button itself, so emptying the menu removes this page's menu button but not
    // another right button.
    const bool shown = _navigationMenuButton && item->rightBarButtonItem() == _navigationMenuButton.get();
    if (_navigationMenu.empty()) {
        // An open popover would otherwise go on listing places that no longer exist.
        if (_navigationMenuPopover) _navigationMenuPopover->dismissPopoverAnimated(false);
        if (shown) item->setRightBarButtonItem_animated(nullptr, false);
        return;
    }
    // Made once and reused, which lets the identity check above recognise it on later loads.
    if (!_navigationMenuButton)
        _navigationMenuButton = UXBarButtonItem::makeWithBarButtonSystemItem_target_action(UXBarButtonSystemItemBookmarks, this,
                                                                                           OB_SEL("_showNavigationMenu:"));
    // The page's own right button stays.
    if (!item->rightBarButtonItem()) item->setRightBarButtonItem_animated(_navigationMenuButton, false);
}

Ref<UXViewController> VUStorePageViewController::newNavigationMenuContent() {
    Ref<UXViewController> content = UXViewController::make();
    // The height follows the number of places: three rows of 44 make the content 280 by 132, and
    // the same size is passed on below as the preferred one.
    content->view()->setFrame({{0, 0}, {kMenuWidth, kMenuRowHeight * GFFloat(_navigationMenu.size())}});
    for (size_t i = 0; i < _navigationMenu.size(); ++i) {
        Ref<UXButton> row = UXButton::buttonWithType(UXButtonTypeSystem);
        row->setFrame({{0, kMenuRowHeight * GFFloat(i)}, {kMenuWidth, kMenuRowHeight}});
        row->setTitle_forState(_navigationMenu[i].title, UXControlStateNormal);
        // The tag carries the row's index back to navigationMenuItemChosen, so rows must follow
        // the order of _navigationMenu.
        row->setTag(int64_t(i));
        row->addTarget_action_forControlEvents(this, OB_SEL("_navigationMenuItemChosen:"), UXControlEventTouchUpInside);
        content->view()->addSubview(row.get());
    }
    content->setPreferredContentSize(content->view()->bounds().size);
    return content;
}

bool VUStorePageViewController::showNavigationMenu() {
    // A popover needs places to list and a view in a window to point at; false here means nothing
    // was presented.
    if (_navigationMenu.empty() || !isViewLoaded() || !view()->window()) return false;
    // Asking again while it is open answers true without building a second one.
    if (_navigationMenuPopover && _navigationMenuPopover->isPopoverVisible()) return true;
    // Built anew at each showing, so the rows match the current menu.
    _navigationMenuPopover = UXPopoverController::makeWithContentViewController(newNavigationMenuContent().get());
    UXView* anchor = _navigationMenuButton ? _navigationMenuButton->view() : nullptr;
    // The button's view serves as anchor only while it is in a window. Otherwise a one-point
    // square at the top right of the page's view is used: at x 319, y 0 when the view is 320 wide.
    if (anchor && anchor->window()) {
        _navigationMenuPopover->presentPopoverFromBarButtonItem_permittedArrowDirections_animated(_navigationMenuButton.get(),
                                                                                                  UXPopoverArrowDirectionAny, true);
    } else {
        const GFRect bounds = view()->bounds();
        _navigationMenuPopover->presentPopoverFromRect_inView_permittedArrowDirections_animated(
            {{bounds.size.width - 1, 0}, {1, 1}}, view(), UXPopoverArrowDirectionAny, true);
    }
    return _navigationMenuPopover->isPopoverVisible();
}

void VUStorePageViewController::navigationMenuItemChosen(OBObject* sender) {
    // The sign is checked before the cast, since a tag of -1 would turn into a huge size_t.
    if (auto* row = dynamic_cast<UXView*>(sender); row && row->tag() >= 0) chooseNavigationMenuItemAtIndex(size_t(row->tag()));
}

Ref<VUStorePageViewController> VUStorePageViewController::newPageForURLString(const std::string& URLString) {
    Ref<VUStorePageViewController> page = factory()->newStorePageViewControllerWithSection(section());
    if (!page) return nullptr;
    // Set before the fetch is enqueued; without properties of its own the new page would load the
    // section's root page instead of this address.
    page->setURLRequestProperties(VSURLRequestProperties::initWithURL(URLString).get());
    page->enqueueFetchOperation();
    return page;
}

bool VUStorePageViewController::chooseNavigationMenuItemAtIndex(size_t index) {
    // The index comes from a row's tag, so it is checked against the menu as it stands now.
    if (index >= _navigationMenu.size()) return false;
    // A copy, because setNavigationMenu clears the list and a reference into it would dangle if
    // the menu changed while place is in use.
    const VUNavigationMenuItem place = _navigationMenu[index];
    if (_navigationMenuPopover) _navigationMenuPopover->dismissPopoverAnimated(true);
    // This page itself becomes the chosen place. Its own properties come before the section's, so
    // later reloads fetch that place too.
    if (place.presentation == VUNavigationMenuPresentationPage) {
        setURLRequestProperties(VSURLRequestProperties::initWithURL(place.URLString).get());
        reloadData();
        return true;
    }
    Ref<VUStorePageViewController> page = newPageForURLString(place.URLString);
    if (!page) return false;
    // The overlay's own result is returned; any remaining presentation falls through to the modal
    // below.
    if (place.presentation == VUNavigationMenuPresentationOverlay)
        return presentOverlayViewController(VUOverlayViewController::initWithContentViewController(page.get()).get());
    // The Done button targets the new page, not this one, so _dismissModalPage: runs on the page
    // being dismissed.
    page->navigationItem()->setLeftBarButtonItem_animated(
        UXBarButtonItem::makeWithBarButtonSystemItem_target_action(UXBarButtonSystemItemDone, page.get(), OB_SEL("_dismissModalPage:")), false);
    // The modal gets its own navigation controller, whose bar carries the Done button set above.
    Ref<VUNavigationController> modal = VUNavigationController::initWithSection_rootViewController(section(), page.get());
    presentModalViewController_withTransition(modal.get(), VUModalTransitionCoverVertical);
    return true;
}

void VUStorePageViewController::obRegister(OBRegistry& r) {
    // The bar button and menu row actions are found by these names, so _showNavigationMenu:,
    // _navigationMenuItemChosen: and _dismissModalPage: must match the selectors used above.
    // Methods sent with obSend are registered as dispatched.
    r.def<VUStorePageViewController, VUViewController>("VUStorePageViewController")
        .dispatched("operation:finishedWithOutput:", &VUStorePageViewController::impl_finishedWithOutput)
        .dispatched("operation:failedWithError:", &VUStorePageViewController::impl_failedWithError)
        .dispatched("storePage:finishedWithSuccess:", &VUStorePageViewController::impl_storePageFinished)
        .dispatched("newPlaceholderViewController", &VUStorePageViewController::impl_newPlaceholderViewController)
        .dispatched("storePageProtocolDidChange", &VUStorePageViewController::impl_storePageProtocolDidChange)
        .dispatched("enqueueFetchOperation", &VUStorePageViewController::impl_enqueueFetchOperation)
        .dispatched("_shouldFetchAutomatically", &VUStorePageViewController::impl_shouldFetchAutomatically)
        .dispatched("viewWillAppear:", &VUStorePageViewController::impl_viewWillAppear)
        .dispatched("tabBarControllerDidReselectTabBarItem:", &VUStorePageViewController::impl_didReselectTab)
        .exposed("isExternalRequest", &VUStorePageViewController::isExternalRequest)
        .dispatched("supportedInterfaceOrientations", &VUStorePageViewController::impl_supportedInterfaceOrientations)
        .exposed("storePageProtocol", &VUStorePageViewController::storePageProtocol)
        .dispatched("copyArchivableContext", &VUStorePageViewController::impl_copyArchivableContext)
        .dispatched("restoreArchivableContext:", &VUStorePageViewController::impl_restoreArchivableContext)
        .exposed("reloadData", &VUStorePageViewController::reloadData)
        .ivar("_navigationMenuPopover", &VUStorePageViewController::_navigationMenuPopover)
        .exposed("_showNavigationMenu:", &VUStorePageViewController::navigationMenuButtonTapped)
        .exposed("_navigationMenuItemChosen:", &VUStorePageViewController::navigationMenuItemChosen)
        .exposed("_dismissModalPage:", &VUStorePageViewController::dismissModalPage)
        .exposed("activeChildViewController", &VUStorePageViewController::activeChildViewController);
}
