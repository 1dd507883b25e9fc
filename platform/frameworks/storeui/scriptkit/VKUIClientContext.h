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
#include <string>

class OBRegistry;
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

    // Dispatched: the context's metrics controller (made once), handed to the completion later on the main
    // queue; a subclass may adjust it (its application identifier) before passing it on.
    void getDefaultMetricsControllerWithCompletionBlock(std::function<void(VKUIMetricsController*)> completion);

    static void obRegister(OBRegistry&);

protected:
    VKUIClientContext() = default;

private:
    bool impl_configure(const OBDictionary& configuration);
    void impl_getDefaultMetricsController(std::function<void(VKUIMetricsController*)> completion);

    OBDictionary _configuration;
    std::string _clientIdentifier, _metricsIdentifier, _purchaseReferrerURL;
    Ref<VSURLBag> _bag;
    Ref<VKUIMetricsController> _metricsController;
};
