#pragma once
// Refreshes an application's in-app queues from the store: for every account
// that has its payments, in order, the normal queue and, when the cached bag
// offers it, the auto-renewing one, gathered into one response. One load sends
// at most LoadMicroPaymentQueueMaximumRequests requests in all.

#include "platform/core/OBDate.h"
#include "platform/frameworks/storefw/VIOperation.h"
#include "vendord/inapp/MicroPaymentQueueResponse.h"
#include "vendord/inapp/PaywickClientIdentity.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

class OBRegistry;

inline constexpr std::string_view LoadMicroPaymentQueueCountBagKey = "p2-in-app-check-download-queue";
inline constexpr std::string_view LoadMicroPaymentQueuePaymentsBagKey = "p2-in-app-pending-transactions";
inline constexpr std::string_view LoadMicroPaymentRecurringQueueCountBagKey = "p2-in-app-check-recurring-download-queue";
inline constexpr std::string_view LoadMicroPaymentRecurringQueuePaymentsBagKey = "p2-in-app-recurring-transactions";

class LoadMicroPaymentQueuesOperation : public VIOperation {
public:
    static Ref<LoadMicroPaymentQueuesOperation> make() { return adopt(new LoadMicroPaymentQueuesOperation()); }

    Ref<PaywickClientIdentity> clientIdentity() const;
    void setClientIdentity(const PaywickClientIdentity* identity);
    std::optional<OBDate> lastQueueCheckDate() const;
    void setLastQueueCheckDate(std::optional<OBDate> date);
    const std::vector<OBValue>& userDSIDs() const noexcept { return _userDSIDs; }
    void setUserDSIDs(std::vector<OBValue> accounts) { _userDSIDs = std::move(accounts); }
    int64_t reason() const noexcept { return _reason.load(); }
    void setReason(int64_t reason) noexcept { _reason.store(reason); }
    // Set on success only.
    const Ref<MicroPaymentQueueResponse>& paymentsResponse() const noexcept { return _paymentsResponse; }

    static void obRegister(OBRegistry&);

private:
    LoadMicroPaymentQueuesOperation() = default;
    void run() override;
    bool _appendQueue(MicroPaymentQueueResponse* gathered, const PaywickClientIdentity* identity, std::string_view countKey,
                      std::string_view paymentsKey, Ref<OBError>* outError);
    bool _checksRecurringQueue(const PaywickClientIdentity* identity);

    mutable std::mutex _fieldsLock;
    Ref<PaywickClientIdentity> _clientIdentity;   // under _fieldsLock
    std::optional<OBDate> _lastQueueCheckDate;    // under _fieldsLock
    std::vector<OBValue> _userDSIDs;
    std::atomic<int64_t> _reason{0};
    std::shared_ptr<std::atomic<int64_t>> _budget;
    Ref<MicroPaymentQueueResponse> _paymentsResponse;
};
