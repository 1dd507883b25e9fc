/*
 * Runs one sub-operation per account and queue kind, one after another, and joins their responses
 * in that order. run() works on its own copy of the identity, creates the request budget and then
 * lets _appendQueue walk the accounts, first for the normal queue and then, if the bag allows, for
 * the recurring one. The first sub-operation that fails ends the load with its error, and what was
 * gathered until then is not published.
 */
#include "vendord/inapp/LoadMicroPaymentQueuesOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VIURLBag.h"
#include "platform/frameworks/storefw/VIURLBagCache.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSURLBagContext.h"
#include "platform/frameworks/tradewell/VSWebURL.h"
#include "vendord/inapp/LoadMicroPaymentQueueOperation.h"
#include "vendord/inapp/LoadMicroPaymentQueuePaymentsOperation.h"
#include "vendord/inapp/MicroPaymentQueueRequest.h"

OB_REGISTERS(LoadMicroPaymentQueuesOperation);

// Returns a copy made under the lock, so the caller can read it without holding _fieldsLock while
// another thread sets a new identity.
Ref<PaywickClientIdentity> LoadMicroPaymentQueuesOperation::clientIdentity() const {
    std::lock_guard guard(_fieldsLock);
    return _clientIdentity ? _clientIdentity->copy() : nullptr;
}

void LoadMicroPaymentQueuesOperation::setClientIdentity(const PaywickClientIdentity* identity) {
    std::lock_guard guard(_fieldsLock);
    _clientIdentity = identity ? identity->copy() : nullptr;
}

std::optional<OBDate> LoadMicroPaymentQueuesOperation::lastQueueCheckDate() const {
    std::lock_guard guard(_fieldsLock);
    return _lastQueueCheckDate;
}

void LoadMicroPaymentQueuesOperation::setLastQueueCheckDate(std::optional<OBDate> date) {
    std::lock_guard guard(_fieldsLock);
    _lastQueueCheckDate = date;
}

void LoadMicroPaymentQueuesOperation::run() {
    Ref<PaywickClientIdentity> identity = clientIdentity();
    if (!identity) identity = PaywickClientIdentity::make();
    // Each run starts with a full budget, and both queue kinds draw on it. If the normal queues
    // use 60 of the 64 requests, 4 are left for the recurring ones.
    _budget = std::make_shared<std::atomic<int64_t>>(LoadMicroPaymentQueueMaximumRequests);
    auto gathered = MicroPaymentQueueResponse::make();
    Ref<OBError> error;
    if (!_appendQueue(gathered.get(), identity.get(), LoadMicroPaymentQueueCountBagKey, LoadMicroPaymentQueuePaymentsBagKey, &error))
        return setError(error);
    // A bag without the recurring queue is no error: the load then succeeds with the normal
    // payments alone.
    if (_checksRecurringQueue(identity.get()) &&
        !_appendQueue(gathered.get(), identity.get(), LoadMicroPaymentRecurringQueueCountBagKey,
                      LoadMicroPaymentRecurringQueuePaymentsBagKey, &error))
        return setError(error);
    VSDebugLog(2, "%@: Fetched %lu total payments", obClass()->name(), gathered->payments() ? gathered->payments()->size() : 0);
    _paymentsResponse = gathered;
    setSuccess(true);
}

bool LoadMicroPaymentQueuesOperation::_appendQueue(MicroPaymentQueueResponse* gathered, const PaywickClientIdentity* identity,
                                                  std::string_view countKey, std::string_view paymentsKey, Ref<OBError>* outError) {
    auto request = MicroPaymentQueueRequest::make();
    request->setClientIdentity(identity->copy());
    // With no accounts the loop sends nothing and the call succeeds, leaving the gathered response
    // as it was.
    for (const auto& account : _userDSIDs) {
        // Each account gets its own copy, so the shared request never carries an account's
        // identifier.
        auto accountRequest = request->copy();
        accountRequest->setUserIdentifier(account);
        auto load = LoadMicroPaymentQueueOperation::make();
        load->setLastQueueCheckDate(lastQueueCheckDate());
        load->setQueueCountURLBagKey(std::string(countKey));
        load->setQueuePaymentsURLBagKey(std::string(paymentsKey));
        load->setRequest(accountRequest.get());
        load->setRequestBudget(_budget);
        if (!runSubOperation(load.get(), outError)) return false;
        gathered->appendResponse(load->response().get());
    }
    return true;
}

bool LoadMicroPaymentQueuesOperation::_checksRecurringQueue(const PaywickClientIdentity* identity) {
    auto context = VSURLBagContext::contextWithBagType(identity->isSandboxed() ? 1 : 0);
    Ref<VIURLBag> bag = VIURLBagCache::sharedCache()->URLBagForContext(context.get());
    // Both URLs must be present. With only the count URL a queue could be counted but not read, so
    // it is skipped, as it is when no bag is cached.
    return bag && VSWebURLWithValue(bag->valueForKey(LoadMicroPaymentRecurringQueueCountBagKey)) &&
           VSWebURLWithValue(bag->valueForKey(LoadMicroPaymentRecurringQueuePaymentsBagKey));
}

void LoadMicroPaymentQueuesOperation::obRegister(OBRegistry& r) {
    r.def<LoadMicroPaymentQueuesOperation, VIOperation>("LoadMicroPaymentQueuesOperation")
        .exposed("reason", &LoadMicroPaymentQueuesOperation::reason)
        .exposed("setReason:", &LoadMicroPaymentQueuesOperation::setReason);
}
