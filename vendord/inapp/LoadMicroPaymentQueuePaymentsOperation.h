#pragma once
// Reads one in-app queue of one account, and every further range the store
// announces under "more", into one response. A load follows at most
// LoadMicroPaymentQueueMaximumRequests requests, however many ranges the store names.

#include "platform/frameworks/storefw/VIOperation.h"
#include "vendord/inapp/MicroPaymentQueueRequest.h"
#include "vendord/inapp/MicroPaymentQueueResponse.h"

#include <atomic>
#include <memory>
#include <string>

class OBRegistry;

inline constexpr int64_t LoadMicroPaymentQueueMaximumRequests = 64;

class LoadMicroPaymentQueuePaymentsOperation : public VIOperation {
public:
    static Ref<LoadMicroPaymentQueuePaymentsOperation> make() { return adopt(new LoadMicroPaymentQueuePaymentsOperation()); }

    void setRequest(const MicroPaymentQueueRequest* request) { _request = request ? request->copy() : nullptr; }
    void setURLBagKey(std::string key) { _URLBagKey = std::move(key); }
    // Shared with the further ranges' loads, so one budget bounds the whole walk.
    void setRequestBudget(std::shared_ptr<std::atomic<int64_t>> budget) { _budget = std::move(budget); }
    const Ref<MicroPaymentQueueResponse>& response() const noexcept { return _response; }

    // One request of the load, counted against the budget; the decoded output, or none with the error.
    static std::optional<OBValue> runQueueRequest(VIOperation* owner, const MicroPaymentQueueRequest* request,
                                                  const std::string& bagKey, std::atomic<int64_t>* budget, Ref<OBError>* outError);

    static void obRegister(OBRegistry&);

private:
    LoadMicroPaymentQueuePaymentsOperation() = default;
    void run() override;
    bool _loadFurtherRanges(Ref<OBError>* outError);

    Ref<MicroPaymentQueueRequest> _request;
    std::string _URLBagKey;
    std::shared_ptr<std::atomic<int64_t>> _budget;
    Ref<MicroPaymentQueueResponse> _response;
};
