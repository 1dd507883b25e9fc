#pragma once
// One in-app queue of one account: its count first (throttled by the bag's
// check interval), then its payments only when there is something new to read.

#include "platform/core/OBDate.h"
#include "platform/frameworks/storefw/VIOperation.h"
#include "vendord/inapp/MicroPaymentQueueRequest.h"
#include "vendord/inapp/MicroPaymentQueueResponse.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>

class OBRegistry;

class LoadMicroPaymentQueueOperation : public VIOperation {
public:
    static Ref<LoadMicroPaymentQueueOperation> make() { return adopt(new LoadMicroPaymentQueueOperation()); }

    const Ref<MicroPaymentQueueRequest>& request() const noexcept { return _request; }
    void setRequest(const MicroPaymentQueueRequest* request) { _request = request ? request->copy() : nullptr; }
    const std::string& queueCountURLBagKey() const noexcept { return _countKey; }
    void setQueueCountURLBagKey(std::string key) { _countKey = std::move(key); }
    const std::string& queuePaymentsURLBagKey() const noexcept { return _paymentsKey; }
    void setQueuePaymentsURLBagKey(std::string key) { _paymentsKey = std::move(key); }
    const std::optional<OBDate>& lastQueueCheckDate() const noexcept { return _lastQueueCheckDate; }
    void setLastQueueCheckDate(std::optional<OBDate> date) { _lastQueueCheckDate = date; }
    int64_t expectedCount() const noexcept { return _expectedCount; }
    void setExpectedCount(int64_t count) noexcept { _expectedCount = count; }
    void setRequestBudget(std::shared_ptr<std::atomic<int64_t>> budget) { _budget = std::move(budget); }
    const Ref<MicroPaymentQueueResponse>& response() const noexcept { return _response; }

    static void obRegister(OBRegistry&);

private:
    LoadMicroPaymentQueueOperation() = default;
    void run() override;

    Ref<MicroPaymentQueueRequest> _request;
    std::string _countKey;
    std::string _paymentsKey;
    std::optional<OBDate> _lastQueueCheckDate;
    int64_t _expectedCount = 0;
    std::shared_ptr<std::atomic<int64_t>> _budget;
    Ref<MicroPaymentQueueResponse> _response;
};
