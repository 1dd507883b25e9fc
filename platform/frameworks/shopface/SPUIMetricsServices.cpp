/*
 * Turns a click on a sample's upsell into a metrics event and hands it to the application's
 * metrics controller. Setup gives the shared instance its application controller, held weakly;
 * reports are refused before that and once the controller is gone. A report checks its arguments
 * at once, while the metrics controller is fetched through a completion block, so later failures
 * reach the caller through the completion.
 */
#include "platform/frameworks/shopface/SPUIMetricsServices.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/shopface/SPUIItemDescription.h"
#include "platform/frameworks/storeui/scriptkit/VKUIApplicationController.h"
#include "platform/frameworks/storeui/scriptkit/VKUIMetricsController.h"

OB_REGISTERS(SPUIMetricsServices);

SPUIMetricsServices* SPUIMetricsServices::sharedInstance() {
    // Allocated once and never freed, so the pointer handed out stays valid even during static
    // destruction.
    static auto* shared = new Ref<SPUIMetricsServices>(adopt(new SPUIMetricsServices()));
    return shared->get();
}

void SPUIMetricsServices::setupSharedInstanceWithApplicationController(VKUIApplicationController* controller) {
    // Null detaches the current controller, after which reports return false.
    sharedInstance()->_applicationController = Weak<VKUIApplicationController>(controller);
}

bool SPUIMetricsServices::reportSampleUpsellClickEventWithIdentfier_buyParameters(const std::string& storeID,
                                                                                   const std::string& buyParameters,
                                                                                   Completion completion) {
    // Exactly 8192 bytes pass, 8193 do not. The check for a live controller is also what lets post
    // use it without testing again.
    if (!SPUIIsStoreIdentifier(storeID) || buyParameters.size() > kMaximumBuyParametersLength || !_applicationController.lock())
        return false;
    post({{"eventType", OBValue("click")},
          {"actionType", OBValue("upsell")},
          {"itemId", OBValue(storeID)},
          {"buyParams", OBValue(buyParameters)}},
         std::move(completion));
    return true;
}

void SPUIMetricsServices::post(OBDictionary event, Completion completion) {
    Ref<VKUIApplicationController> controller = _applicationController.lock();
    controller->clientContext()->getDefaultMetricsControllerWithCompletionBlock(
        [event = std::move(event), completion = std::move(completion)](VKUIMetricsController* metrics) mutable {
            // The completion is passed as a copy so that it can still be called here when the
            // event is refused. The event is moved, which is why the lambda is mutable.
            if (!metrics || !metrics->recordEvent_completion(std::move(event), completion))
                if (completion) completion(false);
        });
}

void SPUIMetricsServices::obRegister(OBRegistry& r) {
    r.def<SPUIMetricsServices, OBObject>("SPUIMetricsServices")
        .classMethod("sharedInstance", &SPUIMetricsServices::sharedInstance)
        .classMethod("setupSharedInstanceWithApplicationController:", &SPUIMetricsServices::setupSharedInstanceWithApplicationController)
        .method("reportSampleUpsellClickEventWithIdentfier:buyParameters:",
                std::function<bool(OBObject*, const std::string&, const std::string&)>(
                    [](OBObject* self, const std::string& storeID, const std::string& buyParameters) {
                        return static_cast<SPUIMetricsServices*>(self)->reportSampleUpsellClickEventWithIdentfier_buyParameters(storeID, buyParameters);
                    }));
}
