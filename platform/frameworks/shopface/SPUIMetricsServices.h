#pragma once
// Shopface's metrics: events the app reports, posted as one JSON object to the
// store bag's "metrics-url" (a web address only) through the script store's
// client context (its bag and client identifier). Main thread only.

#include "platform/core/OBObject.h"
#include "platform/frameworks/storefw/VIStoreURLOperationDelegate.h"

#include <functional>
#include <string>
#include <vector>

class OBRegistry;
class VIStoreURLOperation;
class VKUIApplicationController;

inline constexpr std::string_view kSPUIMetricsURLKey = "metrics-url";

class SPUIMetricsServices : public OBObject, public VIStoreURLOperationDelegate {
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

    void operation_finishedWithOutput(VIStoreURLOperation* operation, const OBValue& output) override;
    void operation_failedWithError(VIStoreURLOperation* operation, OBError* error) override;

    static constexpr size_t kMaximumBuyParametersLength = 8 * 1024;
    static void obRegister(OBRegistry&);

private:
    SPUIMetricsServices() = default;
    void post(OBDictionary event, Completion completion);
    void finish(VIStoreURLOperation* operation, bool posted);

    Weak<VKUIApplicationController> _applicationController;
    struct Pending {
        Ref<VIStoreURLOperation> operation;
        Completion completion;
    };
    std::vector<Pending> _pending;
};
