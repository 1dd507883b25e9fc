/*
 * Reads the item count of one store queue. run starts loading the URL bag in the background, sends
 * the owed reports, then asks for the count and stores it before declaring success. The request is
 * copied when it comes in and when it is handed out, so callers can't change the one held here,
 * and a lock guards the count so it can be read while the operation runs.
 */
#include "vendord/downloads/queue/CheckDownloadQueueOperation.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/storefw/VILoadURLBagOperation.h"
#include "platform/frameworks/storefw/VIStoreURLOperation.h"
#include "platform/frameworks/tradewell/VSAccount.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSURLBagContext.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "vendord/downloads/queue/FinishDownloadsOperation.h"
#include "vendord/downloads/queue/StoreDownloadQueueRequest.h"
#include "vendord/downloads/queue/StoreQueueURLRequest.h"

OB_REGISTERS(CheckDownloadQueueOperation);

namespace {
const std::string kClassName = "CheckDownloadQueueOperation";
}  // namespace

Ref<CheckDownloadQueueOperation> CheckDownloadQueueOperation::initWithDownloadQueueRequest(const StoreDownloadQueueRequest* request) {
    // If the report returns, creation goes on with a null request; run and downloadQueueRequest
    // both check for that.
    if (!request)
        OBAssertionHandler::reportFormat("-[CheckDownloadQueueOperation initWithDownloadQueueRequest:]", "Daemon/CheckDownloadQueueOperation", 33,
                                         "Must have a request");
    Ref<CheckDownloadQueueOperation> operation = adopt(new CheckDownloadQueueOperation());
    operation->_request = request ? request->copy() : nullptr;
    return operation;
}

Ref<StoreDownloadQueueRequest> CheckDownloadQueueOperation::downloadQueueRequest() const {
    std::lock_guard guard(_lock);
    return _request ? _request->copy() : nullptr;
}

int64_t CheckDownloadQueueOperation::numberOfAvailableDownloads() const {
    std::lock_guard guard(_lock);
    return _numberOfAvailableDownloads;
}

void CheckDownloadQueueOperation::run() {
    // Taken through the locked accessor, so the rest of the run works on a private copy.
    Ref<StoreDownloadQueueRequest> request = downloadQueueRequest();
    if (!request) return;
    VSDebugLog(2, "%@: Running request: %@", kClassName, request->description());
    // The account decides the bag type, used both for the early load here and for the count
    // request below. The two must agree, or the early load fetches a bag the count doesn't use.
    Ref<VSAccount> account = StoreQueueAccountForIdentifier(request->accountIdentifier());
    // The bag the count needs loads while the owed reports are read from the database (a load of a bag under way
    // is shared by every later one, so nothing is asked twice, and the store still hears the reports first).
    Ref<VILoadURLBagOperation> bag =
        VILoadURLBagOperation::initWithBagContext(VSURLBagContext::contextWithBagType(StoreQueueURLBagTypeForAccount(account.get())).get());
    // Capturing the Ref by value keeps the load alive until start returns, even if this run has
    // ended by then.
    obDispatchAsync(obDispatchGetGlobalQueue(), [bag] { bag->start(); });
    // Reports still owed first; whether they went makes no difference to the count.
    runSubOperation(FinishDownloadsOperation::make().get());

    Ref<VSURLRequestProperties> properties = VSURLRequestProperties::make();
    properties->setURLBagKey(request->queueCountURLBagKey().value_or(""));
    // No retries: a single failed attempt ends the check.
    properties->setAllowedRetryCount(0);
    properties->setCachePolicy(1);
    properties->setURLBagType(StoreQueueURLBagTypeForAccount(account.get()));
    Ref<VIStoreURLOperation> count = StoreQueueNewURLOperation(properties.get(), account.get(), true);
    Ref<OBError> error;
    // A failed request returns before the count is touched, so numberOfAvailableDownloads still
    // gives the last stored number, at first 0.
    if (!runSubOperation(count.get(), &error)) {
        VSDebugLog(1, "%@: Request %@ failed: %@", kClassName, request->description(), error ? error->description() : std::string("(null)"));
        return;
    }
    const OBValue found = count->output()["download-queue-item-count"];
    // A number or a string is accepted and negatives are raised to 0: "7" gives 7, -3 gives 0.
    int64_t available = found.isNumber() || found.isString() ? std::max<int64_t>(found.longLongValue(), 0) : 0;
    {
        // The inner scope releases the lock before logging and before success is set.
        std::lock_guard guard(_lock);
        _numberOfAvailableDownloads = available;
    }
    VSDebugLog(2, "%@: Found %ld downloads for request: %@", kClassName, available, request->description());
    setSuccess(true);
}

void CheckDownloadQueueOperation::obRegister(OBRegistry& r) {
    r.def<CheckDownloadQueueOperation, VIOperation>("CheckDownloadQueueOperation");
}
