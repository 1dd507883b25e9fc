#include "vendord/inapp/LoadMicroPaymentQueueCountOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VISoftwareMap.h"
#include "platform/dispatch/OBClock.h"
#include "platform/frameworks/storefw/VIError.h"
#include "platform/frameworks/storefw/VIURLBag.h"
#include "platform/frameworks/tradewell/VKWyre.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSURLBagContext.h"
#include "vendord/inapp/LoadMicroPaymentQueuePaymentsOperation.h"
#include "vendord/inapp/PaywickClientIdentity.h"

OB_REGISTERS(LoadMicroPaymentQueueCountOperation);

bool LoadMicroPaymentQueueCountOperation::_isThrottled() {
    if (!_lastQueueCheckDate) return false;
    // The dispatch clock, which tests set.
    const double elapsed = OBClock::shared().now() - _lastQueueCheckDate->timeIntervalSinceReferenceDate();
    if (elapsed < 0) return false;
    auto context = VSURLBagContext::contextWithBagType(_request->URLBagType());
    Ref<VIURLBag> bag = loadedURLBagWithContext_returningError(context.get(), nullptr);
    OBValue interval = bag ? bag->valueForKey(LoadMicroPaymentQueueCheckIntervalBagKey) : OBValue();
    return interval.isNumber() && !interval.isBool() && elapsed <= interval.doubleValue();
}

void LoadMicroPaymentQueueCountOperation::run() {
    if (!_request) return setError(VSError(VSErrorUnknown, "No queue request."));
    Ref<OBError> mapError;
    const bool mapFailed = _request->usesSoftwareMap() && !loadSoftwareMapReturningError(&mapError);
    if (mapFailed) VSDebugLog(1, "%@: Could not load software map", obClass()->name());
    if (_isThrottled()) {
        Ref<PaywickClientIdentity> identity = _request->clientIdentity();
        VSDebugLog(1, "%@: Throttling queue check for client: %@", obClass()->name(), identity ? identity->description() : "(null)");
        return setError(VSError(VSErrorInAppQueueCheckThrottled, "The in-app queue was checked a moment ago."));
    }
    if (mapFailed) return setError(mapError);
    Ref<OBError> error;
    auto output = LoadMicroPaymentQueuePaymentsOperation::runQueueRequest(this, _request.get(), _URLBagKey, _budget.get(), &error);
    if (!output) return setError(error);
    if (!output->isDictionary()) return setError(OBError::make(std::string(VIErrorDomain), 2));
    if (auto count = VKWyreIntegerReading((*output)["download-queue-item-count"])) {
        _queueItemCount = int32_t(*count);
        VSDebugLog(2, "%@: Server claims %@ items for %@", obClass()->name(), std::to_string(_queueItemCount), _URLBagKey);
    }
    setSuccess(true);
}

void LoadMicroPaymentQueueCountOperation::obRegister(OBRegistry& r) {
    r.def<LoadMicroPaymentQueueCountOperation, VIOperation>("LoadMicroPaymentQueueCountOperation");
}
