#include "FLVKClientContext.h"

#include "FLStoreController.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSURLBag.h"

OB_REGISTERS(FLVKClientContext);

bool FLVKClientContext::impl_configure(const OBDictionary& configuration) {
    if (!obSendSuper<bool>(this, obClassOf<VKUIClientContext>(), OB_SEL("initWithConfigurationDictionary:"), configuration)) return false;
    setMetricsConfigurationIdentifier(std::string(FLStoreControllerClientIdentifier));
    setClientIdentifier(std::string(FLStoreControllerClientIdentifier));
    _tabBarQuery = FLVKTabBarQuery::initWithBag(URLBag().get());
    _tabBarQuery->fetchTabBarItems(nullptr);
    return true;
}

void FLVKClientContext::obRegister(OBRegistry& r) {
    r.def<FLVKClientContext, VKUIClientContext>("FLVKClientContext")
        .factory([] { return Ref<OBObject>(adopt(new FLVKClientContext())); })
        .exposed("tabBarQuery", &FLVKClientContext::tabBarQuery)
        .dispatched("initWithConfigurationDictionary:", &FLVKClientContext::impl_configure);
}
