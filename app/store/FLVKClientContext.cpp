/*
 * Sets up the store client and adapts some of the framework's own steps to the app. Configuration
 * lets the base class set itself up first, then adds the identifiers, the bag keys and a tab query
 * built over the context's bag. The metrics and preview overrides call the base through
 * obSendSuper and adjust what it hands back. The tab query is the state shared between calls: its
 * cached purchases tab later decides whether a store response gets the legacy updates page.
 */
#include "FLVKClientContext.h"

#include "FLStoreController.h"
#include "FLUpdatesStorePageViewController.h"
#include "FLVKTabBarInfo.h"

#include "platform/core/OBBundle.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAssetProvider.h"
#include "platform/frameworks/shopface/SPUIPreviewViewController.h"
#include "platform/frameworks/storeui/VUClientApplicationController.h"
#include "platform/frameworks/storeui/VUSection.h"
#include "platform/net/OBURLResponse.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSURLBag.h"

OB_REGISTERS(FLVKClientContext);

bool FLVKClientContext::impl_configure(const OBDictionary& configuration) {
    // When the base refuses, set-up ends here with _bundle and _tabBarQuery still unset;
    // newLegacyStorePageViewControllerForURLResponse copes with a null query.
    if (!obSendSuper<bool>(this, obClassOf<VKUIClientContext>(), OB_SEL("initWithConfigurationDictionary:"), configuration)) return false;
    _bundle = OBBundle::mainBundle();
    setMetricsConfigurationIdentifier(std::string(FLStoreControllerClientIdentifier));
    setClientIdentifier(std::string(FLStoreControllerClientIdentifier));
    setURLBagKey_forIdentifier(std::string(FLStoreSearchHintsBagKey), std::string(VUURLBagKeySearchHints));
    setURLBagKey_forIdentifier(std::string(FLStoreSearchBagKey), std::string(VUURLBagKeySearch));
    _tabBarQuery = FLVKTabBarQuery::initWithBag(URLBag().get());
    // No completion is passed, so nothing here waits for the tabs; what the query has cached is
    // asked for at the time a page is needed.
    _tabBarQuery->fetchTabBarItems(nullptr);
    return true;
}

void FLVKClientContext::impl_getDefaultMetricsController(std::function<void(VKUIMetricsController*)> completion) {
    obSendSuper<void>(this, obClassOf<VKUIClientContext>(), OB_SEL("getDefaultMetricsControllerWithCompletionBlock:"),
                      std::function<void(VKUIMetricsController*)>([completion](VKUIMetricsController* metrics) {
                          // The name is set before the caller's completion sees the controller. A
                          // null controller is still passed on, so the caller gets its answer
                          // either way.
                          if (metrics) metrics->setApplicationIdentifier(std::string(kMetricsApplicationIdentifier));
                          if (completion) completion(metrics);
                      }));
}

Ref<UXViewController> FLVKClientContext::impl_previewViewControllerForViewElement(const OBDictionary& element) {
    Ref<UXViewController> content =
        obSendSuper<Ref<UXViewController>>(this, obClassOf<VKUIClientContext>(), OB_SEL("previewViewControllerForViewElement:"), element);
    // No content gives no preview, rather than a preview controller around nothing.
    return content ? SPUIPreviewViewController::previewViewControllerWithContentViewController(content.get()) : nullptr;
}

Ref<FLUpdatesStorePageViewController> FLVKClientContext::newLegacyStorePageViewControllerForURLResponse(OBURLResponse* response) {
    Ref<FLVKTabBarInfo> purchased = _tabBarQuery ? _tabBarQuery->cachedTabBarInfoWithIdentifier(kFLVKTabBarInfoIdentifierPurchased) : nullptr;
    // Whole address texts are compared, query included: the purchases address with
    // selected-tab-index=1 instead of 0 would not match.
    if (!response || !response->URL() || !purchased || !purchased->url() ||
        response->URL()->absoluteString() != purchased->url()->absoluteString())
        return nullptr;
    Ref<FLStoreController> store = FLStoreController::sharedStoreController();
    Ref<VUSection> section = VUSection::make(std::string(kFLVKTabBarInfoIdentifierPurchased), 3);
    return FLUpdatesStorePageViewController::initWithSection_libraryAssetProvider(section.get(),
                                                                                 store ? store->libraryAssetProvider().get() : nullptr);
}

// The dispatched selectors are the same strings the impl_ methods hand to obSendSuper; change both
// together.
void FLVKClientContext::obRegister(OBRegistry& r) {
    r.def<FLVKClientContext, VKUIClientContext>("FLVKClientContext")
        .factory([] { return Ref<OBObject>(adopt(new FLVKClientContext())); })
        .exposed("tabBarQuery", &FLVKClientContext::tabBarQuery)
        .ivar("tabBarQuery", &FLVKClientContext::_tabBarQuery)
        .exposed("newLegacyStorePageViewControllerForURLResponse:", &FLVKClientContext::newLegacyStorePageViewControllerForURLResponse)
        .dispatched("initWithConfigurationDictionary:", &FLVKClientContext::impl_configure)
        .dispatched("getDefaultMetricsControllerWithCompletionBlock:", &FLVKClientContext::impl_getDefaultMetricsController)
        .dispatched("previewViewControllerForViewElement:", &FLVKClientContext::impl_previewViewControllerForViewElement);
}
