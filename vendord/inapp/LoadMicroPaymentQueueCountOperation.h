#pragma once
// Asks the store how many payments one in-app queue of one account holds,
// unless the last check lies within the bag's check interval: then it is
// throttled (VSErrorDomain 129) before anything is sent.

#include "platform/core/OBDate.h"
#include "platform/frameworks/storefw/VIOperation.h"
#include "vendord/inapp/MicroPaymentQueueRequest.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>

class OBRegistry;

inline constexpr int64_t VSErrorInAppQueueCheckThrottled = 129;
inline constexpr std::string_view LoadMicroPaymentQueueCheckIntervalBagKey = "p2-in-app-download-queue-check-interval";

class LoadMicroPaymentQueueCountOperation : public VIOperation {
public:
    static Ref<LoadMicroPaymentQueueCountOperation> make() { return adopt(new LoadMicroPaymentQueueCountOperation()); }

    void setRequest(const MicroPaymentQueueRequest* request) { _request = request ? request->copy() : nullptr; }
    void setURLBagKey(std::string key) { _URLBagKey = std::move(key); }
    void setLastQueueCheckDate(std::optional<OBDate> date) { _lastQueueCheckDate = date; }
    void setRequestBudget(std::shared_ptr<std::atomic<int64_t>> budget) { _budget = std::move(budget); }
    int64_t queueItemCount() const noexcept { return _queueItemCount; }

    static void obRegister(OBRegistry&);

private:
    LoadMicroPaymentQueueCountOperation() = default;
    void run() override;
    bool _isThrottled();

    Ref<MicroPaymentQueueRequest> _request;
    std::string _URLBagKey;
    std::optional<OBDate> _lastQueueCheckDate;
    std::shared_ptr<std::atomic<int64_t>> _budget;
    int64_t _queueItemCount = 0;
};
