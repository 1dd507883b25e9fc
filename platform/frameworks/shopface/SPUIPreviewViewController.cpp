/*
 * Shows a store page, or another controller's content, as a preview. Each factory checks its
 * input, returns null when it is unusable, and stores one source: content, a page address, or a
 * store identifier with its bag. Loading the view picks the source in that order. Only the
 * identifier needs the bag, which answers through a completion block, so that page is loaded from
 * the main queue and only if the controller still exists.
 */
#include "platform/frameworks/shopface/SPUIPreviewViewController.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/shopface/SPUIItemDescription.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/tradewell/VSURLBag.h"
#include "platform/frameworks/tradewell/VSWebURL.h"
#include "platform/net/OBURLRequest.h"
#include "platform/web/view/UXWebView.h"

OB_REGISTERS(SPUIPreviewViewController);

SPUIPreviewViewController::SPUIPreviewViewController() = default;
// Defined here because the header only forward-declares the web view and bag types that its Refs
// hold.
SPUIPreviewViewController::~SPUIPreviewViewController() = default;

Ref<SPUIPreviewViewController> SPUIPreviewViewController::previewViewControllerWithStoreID(const std::string& storeID) {
    return previewViewControllerWithStoreID_URLBag(storeID, VSURLBag::URLBagForContext(nullptr));
}

Ref<SPUIPreviewViewController> SPUIPreviewViewController::previewViewControllerWithStoreID_URLBag(const std::string& storeID,
                                                                                              Ref<VSURLBag> bag) {
    if (!SPUIIsStoreIdentifier(storeID) || !bag) return nullptr;
    Ref<SPUIPreviewViewController> c = makeController<SPUIPreviewViewController>();
    c->_storeID = storeID;
    c->_bag = std::move(bag);
    return c;
}

Ref<SPUIPreviewViewController> SPUIPreviewViewController::previewViewControllerWithProductURL(OBURL* productURL) {
    // The address goes through the web-address check as text, and the URL that comes out of it is
    // the one kept.
    Ref<OBURL> page = productURL ? VSWebURLWithString(productURL->absoluteString()) : nullptr;
    if (!page) return nullptr;
    Ref<SPUIPreviewViewController> c = makeController<SPUIPreviewViewController>();
    c->_givenURL = page;
    return c;
}

Ref<SPUIPreviewViewController> SPUIPreviewViewController::previewViewControllerWithContentViewController(UXViewController* content) {
    if (!content) return nullptr;
    Ref<SPUIPreviewViewController> c = makeController<SPUIPreviewViewController>();
    c->_content = Ref<UXViewController>(content);
    return c;
}

Ref<OBURL> SPUIPreviewViewController::productPageURL(OBURL* base, const std::string& storeID) {
    if (!base || !SPUIIsStoreIdentifier(storeID)) return nullptr;
    const std::string& address = base->absoluteString();
    // The identifier is digits only, so it needs no escaping. A base ending in /p gives
    // /p?id=1001, and one ending in /p?l=en gives /p?l=en&id=1001.
    return VSWebURLWithString(address + (address.find('?') == std::string::npos ? "?id=" : "&id=") + storeID);
}

void SPUIPreviewViewController::impl_viewDidLoad() {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewDidLoad"));
    if (_content) {
        // The child is added before its view enters the hierarchy, and is told of its parent last,
        // once the view is in place.
        addChildViewController(_content.get());
        _content->view()->setFrame(view()->bounds());
        _content->view()->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
        view()->addSubview(_content->view());
        _content->didMoveToParentViewController(this);
        return;
    }
    _webView = UXWebView::makeWithFrame(view()->bounds());
    _webView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    view()->addSubview(_webView.get());
    if (_givenURL) return loadProductPage(_givenURL);
    // The bag may answer after the preview is gone. The weak reference keeps the wait from holding
    // the controller alive, and the copied identifier lets the block build the address without it.
    Weak<SPUIPreviewViewController> weak(this);
    std::string id = _storeID;
    _bag->loadValueForKey_completionBlock(std::string(kSPUIProductPageURLKey), [weak, id](const OBValue& value, const Ref<OBError>&) {
        Ref<OBURL> base = VSWebURLWithValue(value);
        // Without a web address in the bag nothing is loaded and productPageURL() stays null.
        if (!base) return;
        Ref<OBURL> page = productPageURL(base.get(), id);
        // Whichever queue the bag answers on, the controller and its web view are touched on the
        // main queue.
        obDispatchAsync(obDispatchGetMainQueue(), [weak, page] {
            if (Ref<SPUIPreviewViewController> self = weak.lock()) self->loadProductPage(page);
        });
    });
}

void SPUIPreviewViewController::loadProductPage(const Ref<OBURL>& page) {
    if (!page || !_webView) return;
    // Recorded before the load starts, so it names the page asked for, whether or not that page
    // arrives.
    _productPageURL = page;
    _webView->loadRequest(OBURLRequest::requestWithURL(page));
}

void SPUIPreviewViewController::obRegister(OBRegistry& r) {
    r.def<SPUIPreviewViewController, UXViewController>("SPUIPreviewViewController")
        .dispatched("viewDidLoad", &SPUIPreviewViewController::impl_viewDidLoad)
        .exposed("storeID", &SPUIPreviewViewController::storeID)
        .classMethod("previewViewControllerWithContentViewController:", &SPUIPreviewViewController::previewViewControllerWithContentViewController);
}
