/*
 * Opens store product pages over the key window and hands opened store items to a presenter
 * object. A page request starts from a store identifier or an address, becomes a preview
 * controller, and ends in present(), which records the page and its transaction. The address route
 * passes an asynchronous check first, so it answers before anything is on screen. The
 * collaborators are held weakly and looked up at each use, so whoever sets them must keep them
 * alive.
 */
#include "platform/frameworks/shopface/SPUITradewell.h"

#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/shopface/SPUIItemDescription.h"
#include "platform/frameworks/shopface/SPUIItemPresenting.h"
#include "platform/frameworks/shopface/SPUIPreviewViewController.h"
#include "platform/frameworks/storeui/scriptkit/VKStoreProductViewController.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/tradewell/VSWebURL.h"
#include "platform/ui/UXWindow.h"

OB_REGISTERS(SPUITradewell);

namespace {
const Ref<OBLog>& pagesLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("shopface", "pages");
    return log;
}

// Whether the storefront offers items of this kind here, by the kinds the last bag listed; any kind when
// none are cached, and no kind at all asks nothing.
bool storefrontOffersKind(const std::string& kind) {
    if (kind.empty()) return true;
    // An empty list is still a list and refuses every named kind; only a value that is no array
    // counts as not cached. With "ebook" and "audiobook" listed, "software" matches neither and
    // gives false.
    const OBValue kinds = VSDevice::currentDevice()->availableItemKinds();
    if (!kinds.isArray()) return true;
    for (const OBValue& offered : kinds.array())
        if (offered.isString() && offered.string() == kind) return true;
    return false;
}
}  // namespace

// The reference sits on the heap and is never deleted, so the instance is not destroyed at process
// exit and raw pointers to it stay valid.
SPUITradewell* SPUITradewell::sharedInstance() {
    static auto* shared = new Ref<SPUITradewell>(adopt(new SPUITradewell()));
    return shared->get();
}

void SPUITradewell::setupSharedInstanceWithDelegate(OBObject* delegate) { sharedInstance()->_delegate = Weak<OBObject>(delegate); }

bool SPUITradewell::showProductPageForStoreID_transaction(const std::string& storeID, OBObject* transaction) {
    if (!SPUIIsStoreIdentifier(storeID)) return false;
    Ref<SPUIPreviewViewController> page;
    // One strong reference covers both the selector check and the send, so the provider cannot go
    // away between them.
    Ref<OBObject> provider = _bagValueProvider.lock();
    static const OBSel bagValue = obSel("bagValueForKey:");
    if (provider && obRespondsToSelector(provider.get(), bagValue)) {
        Ref<OBURL> base = VSWebURLWithValue(obSendBoxed(provider.get(), bagValue, {OBValue(std::string(kSPUIProductPageURLKey))}));
        // A provider that answers without a usable web address ends the request here; the store
        // identifier route below is only for having no provider that answers the selector.
        if (!base) return false;
        page = SPUIPreviewViewController::previewViewControllerWithProductURL(SPUIPreviewViewController::productPageURL(base.get(), storeID).get());
    } else {
        page = SPUIPreviewViewController::previewViewControllerWithStoreID(storeID);
    }
    if (!page) return false;
    present(page, transaction);
    return true;
}

bool SPUITradewell::loadProductPageWithContentId_kind_productURL(const std::string& contentId, const std::string& kind, OBURL* productURL) {
    // Asked before the two routes part, so it holds for an address and for a store identifier
    // alike.
    if (!storefrontOffersKind(kind)) {
        pagesLog()->error("The storefront offers no items of kind %s", kind);
        return false;
    }
    if (!productURL) return showProductPageForStoreID_transaction(contentId, nullptr);
    // The completion may run after the caller has let go of its address, so the lambda keeps its
    // own reference.
    Ref<OBURL> url(productURL);
    Weak<SPUITradewell> weak(this);
    VKStoreProductViewController::getCanLoadURL_completionBlock(productURL, [weak, url](bool canLoad) {
        Ref<SPUITradewell> self = weak.lock();
        if (!self) return;
        if (!canLoad) return pagesLog()->error("Refused a product page at %s", url->absoluteString());
        if (Ref<SPUIPreviewViewController> page = SPUIPreviewViewController::previewViewControllerWithProductURL(url.get()))
            self->present(page, nullptr);
    });
    // True means the check was started, not that a page will show: a refusal arrives later and is
    // only logged.
    return true;
}

void SPUITradewell::present(const Ref<SPUIPreviewViewController>& page, OBObject* transaction) {
    UXViewController* top = UXWindow::topmostViewControllerOfKeyWindow();
    // Leaving here keeps the earlier page and transaction on record.
    if (!top) {
        pagesLog()->error("No window to show the product page %s over", page->storeID());
        return;
    }
    // Both are recorded before the presentation starts, so presentedProductPage() answers as soon
    // as the caller gets control back.
    _transaction = Ref<OBObject>(transaction);
    _presented = Weak<SPUIPreviewViewController>(page);
    top->presentViewController_animated_completion(page.get(), true);
}

bool SPUITradewell::presentItem_host_source(SPUIItemDescription* item, OBObject* host, OBObject* source) {
    Ref<OBObject> presenter = _itemPresenter.lock();
    // Conformance is checked first because the send below assumes the three-argument method; host
    // and source are passed on unchecked and may be null.
    if (!item || !presenter || !obConformsToProtocol(presenter.get(), SPUIItemPresentingProtocol)) return false;
    obSend<void>(presenter.get(), OB_SEL("presentItem:host:source:"), item, host, source);
    return true;
}

// These strings are what runtime callers send, so each must keep one colon per parameter.
// "presentItem:host:source:" appears twice: as the method a presenter must answer, and as the one
// offered to callers here.
void SPUITradewell::obRegister(OBRegistry& r) {
    r.protocol(SPUIItemPresentingProtocol)
        .required<void(SPUIItemDescription*, OBObject*, OBObject*)>("presentItem:host:source:");
    r.protocol("SPUITradewellDelegate").required<Ref<OBObject>()>("clientContext");
    r.def<SPUITradewell, OBObject>("SPUITradewell")
        .classMethod("sharedInstance", &SPUITradewell::sharedInstance)
        .classMethod("setupSharedInstanceWithDelegate:", &SPUITradewell::setupSharedInstanceWithDelegate)
        .exposed("setBagValueProvider:", &SPUITradewell::setBagValueProvider)
        .exposed("showProductPageForStoreID:transaction:", &SPUITradewell::showProductPageForStoreID_transaction)
        .exposed("loadProductPageWithContentId:kind:productURL:", &SPUITradewell::loadProductPageWithContentId_kind_productURL)
        .exposed("presentItem:host:source:", &SPUITradewell::presentItem_host_source);
}
