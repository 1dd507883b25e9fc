/*
 * Decides whether the product sheet can show an address. The address must be a web address with a
 * product id before the store bag is asked for its trusted domains, and the host is then checked
 * against them. Refusals and bag answers both leave through answer(), which posts to the main
 * queue.
 */
#include "platform/frameworks/storeui/scriptkit/VKStoreProductViewController.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/storefw/VIStoreURLOperation.h"
#include "platform/frameworks/storeui/scriptkit/VKUIURL.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSURLBag.h"

OB_REGISTERS(VKStoreProductViewController);

namespace {
// The first "id" that has a value decides; an "id" without one is passed over, and an identifier
// of 0 counts as none.
bool namesProduct(const OBURL* url) {
    for (const OBURLQueryItem& item : url->queryItems())
        if (item.name == "id" && item.value) return VSGetItemIdentifierFromValue(OBValue(*item.value)) != 0;
    return false;
}
void answer(VKStoreProductViewController::CanLoadBlock completion, bool canLoad) {
    // Posting even an immediate refusal means the completion does not run before the caller's call
    // has returned.
    obDispatchAsync(obDispatchGetMainQueue(), [completion = std::move(completion), canLoad] { completion(canLoad); });
}
}  // namespace

void VKStoreProductViewController::getCanLoadURL_completionBlock(OBURL* url, CanLoadBlock completion) {
    if (!completion) return;
    if (!VKUIURL::isWebURL(url) || !namesProduct(url)) return answer(std::move(completion), false);
    Ref<VSURLBag> store = VSURLBag::URLBagForContext(VSURLBagContext::contextWithBagType(0).get());
    // Holds the address until the bag answers, which may be after the caller has let go of it.
    Ref<OBURL> address(url);
    store->loadValueForKey_completionBlock(std::string(VIURLBagTrustedDomainsKey),
                                           [address, completion = std::move(completion)](const OBValue& domains, const Ref<OBError>&) {
                                               answer(completion, VIStoreURLOperation::isURL_inTrustedDomains(address.get(), domains));
                                           });
}

void VKStoreProductViewController::obRegister(OBRegistry& r) {
    r.def<VKStoreProductViewController, UXViewController>("VKStoreProductViewController")
        .classMethod("getCanLoadURL:completionBlock:", &VKStoreProductViewController::getCanLoadURL_completionBlock);
}
