#pragma once
// Shopface's metrics: events the app reports, posted through the script store's
// default metrics controller (one JSON object each, to the store bag's
// "metrics-url", a web address only). Main thread only.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <functional>
#include <string>

class OBRegistry;
class VKUIApplicationController;

class SPUIMetricsServices : public OBObject {
public:
    using Completion = std::function<void(bool posted)>;

    static SPUIMetricsServices* sharedInstance();
    // The shared instance over the application controller (held weakly).
    static void setupSharedInstanceWithApplicationController(VKUIApplicationController* controller);

    // "reportSampleUpsellClickEventWithIdentfier:buyParameters:": a click on a sample's upsell: its store
    // identifier and the buy parameters offered (at most 8 KiB). False, nothing posted, for anything else;
    // the completion, when given, hears once whether the store took it.
    bool reportSampleUpsellClickEventWithIdentfier_buyParameters(const std::string& storeID, const std::string& buyParameters,
                                                                  Completion completion = nullptr);

    static constexpr size_t kMaximumBuyParametersLength = 8 * 1024;
    static void obRegister(OBRegistry&);

private:
    SPUIMetricsServices() = default;
    void post(OBDictionary event, Completion completion);

    Weak<VKUIApplicationController> _applicationController;
};
