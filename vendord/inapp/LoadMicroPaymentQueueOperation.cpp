#include "vendord/inapp/LoadMicroPaymentQueueOperation.h"

#include "platform/core/OBRuntime.h"
#include "vendord/inapp/LoadMicroPaymentQueueCountOperation.h"
#include "vendord/inapp/LoadMicroPaymentQueuePaymentsOperation.h"

OB_REGISTERS(LoadMicroPaymentQueueOperation);

void LoadMicroPaymentQueueOperation::run() {
    auto count = LoadMicroPaymentQueueCountOperation::make();
    count->setLastQueueCheckDate(_lastQueueCheckDate);
    count->setRequest(_request.get());
    count->setURLBagKey(_countKey);
    count->setRequestBudget(_budget);
    Ref<OBError> error;
    if (!runSubOperation(count.get(), &error)) return setError(error);
    const int64_t items = count->queueItemCount();
    if (items <= 0 || items == _expectedCount) {
        _response = MicroPaymentQueueResponse::make();
        _response->setServerPaymentCount(items);
        return setSuccess(true);
    }
    auto payments = LoadMicroPaymentQueuePaymentsOperation::make();
    payments->setRequest(_request.get());
    payments->setURLBagKey(_paymentsKey);
    payments->setRequestBudget(_budget);
    if (!runSubOperation(payments.get(), &error)) return setError(error);
    _response = payments->response();
    _response->setServerPaymentCount(items);
    setSuccess(true);
}

void LoadMicroPaymentQueueOperation::obRegister(OBRegistry& r) {
    r.def<LoadMicroPaymentQueueOperation, VIOperation>("LoadMicroPaymentQueueOperation");
}
