#pragma once
// Purchases handed to the daemon's purchase queue: the process's output
// endpoint is connected once (message 107; again after the daemon went), then
// the purchases are added (101). The daemon answers each purchase on that
// endpoint; the response block runs for each response of this request's
// purchases, and the completion runs once: with no error when every purchase
// was answered, else with the daemon's refusal (107), or VSErrorDomain 1002
// when its answer has the wrong form, it goes away or the time-out passes.

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/frameworks/tradewell/VSPurchase.h"
#include "platform/frameworks/tradewell/VSPurchaseResponse.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <set>
#include <vector>

class OBRegistry;

inline constexpr int64_t VSPurchaseAddPurchasesMessage = 101;
inline constexpr int64_t VSPurchaseConnectClientMessage = 107;

class VSPurchaseRequest : public OBObject {
public:
    using ResponseBlock = std::function<void(VSPurchaseResponse* response)>;
    using Completion = std::function<void(const Ref<OBError>& error)>;

    static Ref<VSPurchaseRequest> initWithPurchases(std::vector<Ref<VSPurchase>> purchases);

    const std::vector<Ref<VSPurchase>>& purchases() const noexcept { return _purchases; }
    void startWithPurchaseResponseBlock_completionBlock(ResponseBlock responseBlock, Completion completion);
    void setTimeoutInterval(double seconds) { _timeout = seconds; }

    // The process's endpoint hands on what the daemon says of a purchase, and of its going.
    void purchaseResponded(const Ref<VSPurchaseResponse>& response);
    void end(const Ref<OBError>& error);

    static void obRegister(OBRegistry&);

private:
    explicit VSPurchaseRequest(std::vector<Ref<VSPurchase>> purchases) : _purchases(std::move(purchases)) {}

    const std::vector<Ref<VSPurchase>> _purchases;
    double _timeout = 300;
    std::mutex _lock;
    std::set<int64_t> _unanswered;
    ResponseBlock _responseBlock;
    Completion _completion;
    std::atomic<bool> _ended{false};
};
