#include "platform/frameworks/shopface/SPUIMetricsServices.h"

#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/shopface/SPUIItemDescription.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/frameworks/storefw/VIStoreURLOperation.h"
#include "platform/frameworks/storefw/VIURLOperationDataProvider.h"
#include "platform/frameworks/storeui/scriptkit/VKUIApplicationController.h"
#include "platform/frameworks/tradewell/VSWebURL.h"

OB_REGISTERS(SPUIMetricsServices);

namespace {
const Ref<OBLog>& metricsLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("shopface", "metrics");
    return log;
}
}  // namespace

SPUIMetricsServices* SPUIMetricsServices::sharedInstance() {
    static auto* shared = new Ref<SPUIMetricsServices>(adopt(new SPUIMetricsServices()));
    return shared->get();
}

void SPUIMetricsServices::setupSharedInstanceWithApplicationController(VKUIApplicationController* controller) {
    sharedInstance()->_applicationController = Weak<VKUIApplicationController>(controller);
}

bool SPUIMetricsServices::reportSampleUpsellClickEventWithIdentfier_buyParameters(const std::string& storeID,
                                                                                   const std::string& buyParameters,
                                                                                   Completion completion) {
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
    VKUIClientContext* context = controller->clientContext();
    event.set("clientId", OBValue(context->clientIdentifier()));
    Ref<SPUIMetricsServices> self(this);
    context->URLBag()->loadValueForKey_completionBlock(
        std::string(kSPUIMetricsURLKey), [self, event = std::move(event), completion = std::move(completion)](const OBValue& value, const Ref<OBError>&) {
            obDispatchAsync(obDispatchGetMainQueue(), [self, value, event, completion] {
                Ref<OBURL> url = VSWebURLWithValue(value);
                if (!url) {
                    metricsLog()->error("The store bag names no web address for metrics");
                    if (completion) completion(false);
                    return;
                }
                Ref<VSURLRequestProperties> properties = VSURLRequestProperties::initWithURL(url->absoluteString());
                properties->setHTTPMethod("POST");
                properties->setValue_forHTTPHeaderField("application/json", "Content-Type");
                properties->setHTTPBody(OBValue(OBJSONSerialization::dataWithJSONObject_options_error(OBValue(event), 0, nullptr).value_or(OBData())));
                Ref<VIStoreURLOperation> operation = VIStoreURLOperation::initWithRequestProperties(properties.get());
                operation->setDataProvider(VIURLOperationDataProvider::make().get());
                operation->setDelegate(self.get());
                self->_pending.push_back({operation, completion});
                VIOperationQueue::mainQueue()->addOperation(operation.get());
            });
        });
}

void SPUIMetricsServices::operation_finishedWithOutput(VIStoreURLOperation* operation, const OBValue&) { finish(operation, true); }

void SPUIMetricsServices::operation_failedWithError(VIStoreURLOperation* operation, OBError* error) {
    metricsLog()->error("A metrics post failed: %@", OBValue(Ref<OBObject>(error)));
    finish(operation, false);
}

void SPUIMetricsServices::finish(VIStoreURLOperation* operation, bool posted) {
    auto found = std::find_if(_pending.begin(), _pending.end(), [&](const Pending& p) { return p.operation.get() == operation; });
    if (found == _pending.end()) return;
    Completion completion = std::move(found->completion);
    _pending.erase(found);
    if (completion) completion(posted);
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
