#pragma once
// Reads an application's earlier in-app purchases from the store for a
// restore: the first answer and every range the answers name after it, each
// batch handed to the block as it arrives. A range that fails does not stop
// the others. One run sends at most LoadCompletedMicroPaymentsMaximumRequests
// requests, however many ranges the store names.

#include "platform/frameworks/storefw/VIOperation.h"
#include "vendord/inapp/MicroPaymentQueueResponse.h"
#include "vendord/inapp/PaywickClientIdentity.h"

#include <functional>
#include <mutex>
#include <optional>
#include <string>

class OBRegistry;

inline constexpr std::string_view LoadCompletedMicroPaymentsBagKey = "p2-in-app-regrant-purchase-history";
inline constexpr int LoadCompletedMicroPaymentsMaximumRequests = 64;

class LoadCompletedMicroPaymentsOperation : public VIOperation {
public:
    using BatchBlock = std::function<void(MicroPaymentQueueResponse* response)>;
    static Ref<LoadCompletedMicroPaymentsOperation> make() { return adopt(new LoadCompletedMicroPaymentsOperation()); }

    std::optional<std::string> applicationUsername() const;
    void setApplicationUsername(std::optional<std::string> name);
    Ref<PaywickClientIdentity> clientIdentity() const;
    void setClientIdentity(const PaywickClientIdentity* identity);
    BatchBlock paymentBatchBlock() const;
    void setPaymentBatchBlock(BatchBlock block);
    bool isPartialFailure() const;

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    LoadCompletedMicroPaymentsOperation() = default;
    void _runForIdentity(Ref<PaywickClientIdentity> identity);
    Ref<MicroPaymentQueueResponse> _copyResponseForIdentity_startID_endID(const PaywickClientIdentity* identity, uint64_t start,
                                                                          uint64_t end, Ref<OBError>* outError);

    mutable std::mutex _fieldsLock;
    std::optional<std::string> _applicationUsername;
    Ref<PaywickClientIdentity> _clientIdentity;
    BatchBlock _paymentBatchBlock;
    bool _partialFailure = false;
};
