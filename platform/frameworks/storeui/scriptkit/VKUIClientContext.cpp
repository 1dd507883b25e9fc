#include "platform/frameworks/storeui/scriptkit/VKUIClientContext.h"

#include "platform/core/OBClass.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(VKUIClientContext);

Ref<VKUIClientContext> VKUIClientContext::initWithConfigurationDictionary(const OBDictionary& configuration) {
    return makeWithClass(obClassOf<VKUIClientContext>(), configuration);
}

Ref<VKUIClientContext> VKUIClientContext::makeWithClass(OBClass* cls, const OBDictionary& configuration) {
    Ref<OBObject> made = cls ? cls->makeInstance() : nullptr;
    Ref<VKUIClientContext> context(dynamic_cast<VKUIClientContext*>(made.get()));
    return context && context->configureWithDictionary(configuration) ? context : nullptr;
}

bool VKUIClientContext::configureWithDictionary(const OBDictionary& configuration) {
    return obSend<bool>(this, OB_SEL("initWithConfigurationDictionary:"), configuration);
}

bool VKUIClientContext::impl_configure(const OBDictionary& configuration) {
    _configuration = configuration;
    _clientIdentifier = configuration["clientIdentifier"].stringValue();
    return true;
}

Ref<VSURLBag> VKUIClientContext::URLBag() const {
    return _bag ? _bag : VSURLBag::URLBagForContext(VSURLBagContext::contextWithBagType(0).get());
}

void VKUIClientContext::obRegister(OBRegistry& r) {
    r.def<VKUIClientContext, OBObject>("VKUIClientContext")
        .factory([] { return Ref<OBObject>(adopt(new VKUIClientContext())); })
        .dispatched("initWithConfigurationDictionary:", &VKUIClientContext::impl_configure)
        .exposed("URLBag", &VKUIClientContext::URLBag)
        .exposed("clientIdentifier", &VKUIClientContext::clientIdentifier)
        .exposed("setPurchaseReferrerURL:", &VKUIClientContext::setPurchaseReferrerURL);
}
