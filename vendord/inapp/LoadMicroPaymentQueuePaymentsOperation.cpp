#include "vendord/inapp/LoadMicroPaymentQueuePaymentsOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VIError.h"
#include "platform/frameworks/storefw/VISoftwareMap.h"
#include "platform/frameworks/storefw/VIStoreURLOperation.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "vendord/frame/DaemonProtocolDataProvider.h"

OB_REGISTERS(LoadMicroPaymentQueuePaymentsOperation);

std::optional<OBValue> LoadMicroPaymentQueuePaymentsOperation::runQueueRequest(VIOperation* owner,
                                                                               const MicroPaymentQueueRequest* request,
                                                                               const std::string& bagKey,
                                                                               std::atomic<int64_t>* budget,
                                                                               Ref<OBError>* outError) {
    // The store's answers drive the walk: past the budget the load fails rather than follow on.
    if (budget && budget->fetch_sub(1) <= 0) {
        *outError = VSError(VSErrorUnknown, "The store named more in-app queue pages than one load reads.");
        return std::nullopt;
    }
    Ref<VIStoreURLOperation> operation = request->newStoreURLOperation(owner, outError);
    if (!operation) return std::nullopt;
    operation->requestProperties()->setURLBagKey(bagKey);
    auto provider = DaemonProtocolDataProvider::provider();
    operation->setDataProvider(provider.get());
    VSDebugLog(2, "%@: Running %@ request: %@", owner->obClass()->name(), bagKey, request->description());
    if (!owner->runSubOperation(operation.get(), outError)) return std::nullopt;
    return operation->output();
}

void LoadMicroPaymentQueuePaymentsOperation::run() {
    if (!_request) return setError(VSError(VSErrorUnknown, "No queue request."));
    if (!_budget) _budget = std::make_shared<std::atomic<int64_t>>(LoadMicroPaymentQueueMaximumRequests);
    Ref<OBError> error;
    if (_request->usesSoftwareMap() && !loadSoftwareMapReturningError(&error)) {
        VSDebugLog(1, "%@: Could not load software map", obClass()->name());
        return setError(error);
    }
    auto output = runQueueRequest(this, _request.get(), _URLBagKey, _budget.get(), &error);
    if (!output) return setError(error);
    auto response = MicroPaymentQueueResponse::initWithRequestType(0);
    response->setUserIdentifier(_request->userIdentifier());
    if (!response->loadFromPropertyList(*output)) {
        VSDebugLog(1, "%@: Received invalid response", obClass()->name());
        return setError(OBError::make(std::string(VIErrorDomain), 2));
    }
    VSDebugLog(2, "%@: Fetched %lu payments for %@", obClass()->name(), response->payments()->size(), _request->description());
    _response = response;
    if (!_loadFurtherRanges(&error)) {
        _response = nullptr;
        return setError(error);
    }
    setSuccess(true);
}

bool LoadMicroPaymentQueuePaymentsOperation::_loadFurtherRanges(Ref<OBError>* outError) {
    const std::vector<uint64_t> ranges = _response->rangesToLoad().value_or(std::vector<uint64_t>{});
    // An unpaired last identifier names no range.
    for (size_t i = 0; i + 1 < ranges.size(); i += 2) {
        auto request = _request->copy();
        request->setRangeStartIdentifier(OBValue(static_cast<unsigned long long>(ranges[i])));
        request->setRangeEndIdentifier(OBValue(static_cast<unsigned long long>(ranges[i + 1])));
        auto page = make();
        page->setRequest(request.get());
        page->setURLBagKey(_URLBagKey);
        page->setRequestBudget(_budget);
        if (!runSubOperation(page.get(), outError)) return false;
        _response->appendResponse(page->response().get());
    }
    return true;
}

void LoadMicroPaymentQueuePaymentsOperation::obRegister(OBRegistry& r) {
    r.def<LoadMicroPaymentQueuePaymentsOperation, VIOperation>("LoadMicroPaymentQueuePaymentsOperation");
}
