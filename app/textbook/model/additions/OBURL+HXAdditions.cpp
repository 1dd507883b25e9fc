/*
 * Decides whether a link belongs to the shared application delegate and registers that answer as a
 * method on the URL class. A folians link is accepted at once if it has a library identifier and
 * refused if it has neither identifier nor host; otherwise the delegate's list of schemes decides.
 */
#include "OBURL+HXAdditions.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/rvreading/persistence/RVKApplicationDelegate.h"

OB_REGISTERS_FN(hxRegisterURLAdditions);

namespace {

// The library's identifier of a book link: "assetIDFromURL:", which the app's outside frameworks
// add to the URL class; none while they are absent.
std::string assetIDFromURL(const OBURL* url) {
    static const OBSel sel = obSel("assetIDFromURL:");
    OBClass* cls = obClassOf<OBURL>();
    if (!cls || !obRespondsToSelector(cls, sel)) return {};
    return obSendBoxed(cls, sel, {OBValue(Ref<OBURL>(const_cast<OBURL*>(url)))}).stringValue();
}

}  // namespace

bool hx_shouldSharedAppDelegateHandleURL(const OBURL* url) {
    if (!url) return false;
    // Schemes ignore case, so "HTTPS" is lowered before the comparisons; a missing scheme becomes
    // an empty string.
    const std::string scheme = obLowercaseString(url->scheme().value_or(""));
    if (scheme == "folians") {
        if (!assetIDFromURL(url).empty()) return true;
        const std::string host = url->host().value_or("");
        if (host.empty()) return false;
    }
    return RVKApplicationDelegate::sharedDelegate()->validURLSchemes().contains(scheme);
}

void hxRegisterURLAdditions(OBRegistry& r) {
    r.extend<OBURL>().method("hx_shouldSharedAppDelegateHandleURL", std::function<bool(OBObject*)>([](OBObject* self) {
        // An object that is not a URL casts to null and gets false.
        return hx_shouldSharedAppDelegateHandleURL(dynamic_cast<const OBURL*>(self));
    }));
}
