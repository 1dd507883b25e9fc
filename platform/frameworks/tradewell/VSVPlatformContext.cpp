/*
 * Picks the lookup address and the storefront out of a URL bag once, into an object that offers
 * only getters afterwards. A missing or unfit entry never fails the build but leaves its string
 * empty, which the reader of the context has to check.
 */
#include "platform/frameworks/tradewell/VSVPlatformContext.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSWebURL.h"

OB_REGISTERS(VSVPlatformContext);

Ref<VSVPlatformContext> VSVPlatformContext::initWithBagDictionary(const OBDictionary& bag) {
    Ref<VSVPlatformContext> context = adopt(new VSVPlatformContext());
    // Only a web address is ever asked.
    if (Ref<OBURL> url = VSWebURLWithValue(bag[VSVPlatformUnpersonalizedLookupURLKey]))
        context->_unpersonalizedLookupURLString = url->absoluteString();
    // A storefront given as a number is not converted and leaves the identifier empty.
    if (bag["storefront"].isString()) context->_storeFrontIdentifier = bag["storefront"].string();
    return context;
}

void VSVPlatformContext::obRegister(OBRegistry& r) { r.def<VSVPlatformContext, OBObject>("VSVPlatformContext"); }
