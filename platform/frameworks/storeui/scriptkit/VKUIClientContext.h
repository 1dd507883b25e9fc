#pragma once
// The script store's client configuration: who the client is, its metrics
// identity, the store bag it reads and the referrer of the next purchase. The
// application controller makes it from the class it is given, then sends
// initWithConfigurationDictionary: (dispatched, so the app's subclass adds its
// own set-up after the base's).

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/tradewell/VSURLBag.h"

#include <functional>
#include <map>
#include <string>

class OBRegistry;
class UXViewController;
class VKUIMetricsController;

class VKUIClientContext : public OBObject {
public:
    static Ref<VKUIClientContext> initWithConfigurationDictionary(const OBDictionary& configuration);
    // Made by class (the subclass's factory), then configured; null when the class is none of
    // this kind or the set-up refused.
    static Ref<VKUIClientContext> makeWithClass(OBClass* cls, const OBDictionary& configuration);

    // Dispatched: the set-up; false refuses the configuration.
    bool configureWithDictionary(const OBDictionary& configuration);

    const OBDictionary& configurationDictionary() const noexcept { return _configuration; }
    const std::string& clientIdentifier() const noexcept { return _clientIdentifier; }
    void setClientIdentifier(std::string identifier) { _clientIdentifier = std::move(identifier); }
    const std::string& metricsConfigurationIdentifier() const noexcept { return _metricsIdentifier; }
    void setMetricsConfigurationIdentifier(std::string identifier) { _metricsIdentifier = std::move(identifier); }
    // The process's store bag (type 0) unless one was set.
    Ref<VSURLBag> URLBag() const;
    void setURLBag(VSURLBag* bag) { _bag = Ref<VSURLBag>(bag); }
    const std::string& purchaseReferrerURL() const noexcept { return _purchaseReferrerURL; }
    void setPurchaseReferrerURL(std::string url) { _purchaseReferrerURL = std::move(url); }

    // The framework's bag identifiers (the search page, its hints) under the app's own keys: a
    // document whose "pageKey" is an identifier loads the key set for it. Main thread.
    void setURLBagKey_forIdentifier(const std::string& key, const std::string& identifier);
    // The app's key for the identifier; the identifier itself when none is set.
    std::string URLBagKeyForIdentifier(const std::string& identifier) const;
    // The document with its "pageKey" mapped as above.
    OBDictionary documentWithAppBagKeys(const OBDictionary& document) const;

    // Dispatched: what a firm press on a view element (a document: {"pageKey"} or {"url"}) previews: the
    // element's page, null for one that names none. The app's subclass may wrap it.
    Ref<UXViewController> previewViewControllerForViewElement(const OBDictionary& element);

    // Dispatched: the context's metrics controller (made once), handed to the completion later on the main
    // queue; a subclass may adjust it (its application identifier) before passing it on.
    void getDefaultMetricsControllerWithCompletionBlock(std::function<void(VKUIMetricsController*)> completion);

    static void obRegister(OBRegistry&);

protected:
    VKUIClientContext() = default;

private:
    bool impl_configure(const OBDictionary& configuration);
    void impl_getDefaultMetricsController(std::function<void(VKUIMetricsController*)> completion);
    Ref<UXViewController> impl_previewViewControllerForViewElement(const OBDictionary& element);

    OBDictionary _configuration;
    std::map<std::string, std::string, std::less<>> _bagKeys;
    std::string _clientIdentifier, _metricsIdentifier, _purchaseReferrerURL;
    Ref<VSURLBag> _bag;
    Ref<VKUIMetricsController> _metricsController;
};
