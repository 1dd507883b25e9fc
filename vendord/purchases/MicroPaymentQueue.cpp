#include "vendord/purchases/MicroPaymentQueue.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSWyreServer.h"
#include "vendord/frame/Daemon.h"
#include "vendord/inapp/PaywickRequestQueue.h"
#include "vendord/purchases/MicroPaymentQueueResponse.h"

OB_REGISTERS(MicroPaymentQueue);

namespace {
constexpr std::string_view kClassName = "MicroPaymentQueue";
}  // namespace

MicroPaymentQueue::MicroPaymentQueue() : _dispatchQueue(obDispatchQueueCreate("com.orivane.vendrd.MicroPaymentQueue")) {}

MicroPaymentQueue* MicroPaymentQueue::paymentQueue() {
    static auto* queue = new Ref<MicroPaymentQueue>(adopt(new MicroPaymentQueue()));
    return queue->get();
}

// The daemon stays alive while a block waits or runs.
void MicroPaymentQueue::_dispatchAsync(std::function<void()> block) {
    std::string assertion(MicroPaymentQueueKeepAliveAssertion);
    Daemon::daemon()->takeKeepAliveAssertion(assertion);
    obDispatchAsync(_dispatchQueue.get(), [block = std::move(block), assertion] {
        block();
        Daemon::daemon()->releaseKeepAliveAssertion(assertion);
    });
}

void MicroPaymentQueue::updateWithPurchaseResponse(MicroPaymentQueueResponse* response) {
    if (!response) return;
    Ref<MicroPaymentQueueResponse> held(response);
    Ref<MicroPaymentQueue> self(this);
    _dispatchAsync([self, held] { self->_keepPaymentsOfResponse(*held); });
}

void MicroPaymentQueue::_keepPaymentsOfResponse(const MicroPaymentQueueResponse& response) {
    const OBArray none;
    const OBArray& payments = response.payments() ? *response.payments() : none;
    VSDebugLog(2, "%@: Keeping %lu in-app payments of a purchase response for the in-app queue", kClassName,
               (unsigned long)payments.size());
    _purchaseResponsePayments.insert(_purchaseResponsePayments.end(), payments.begin(), payments.end());
    if (_purchaseResponsePayments.size() > maximumKeptPayments) {
        size_t dropped = _purchaseResponsePayments.size() - maximumKeptPayments;
        VSDebugLog(1, "%@: Dropping the %lu oldest kept in-app payments", kClassName, (unsigned long)dropped);
        _purchaseResponsePayments.erase(_purchaseResponsePayments.begin(), _purchaseResponsePayments.begin() + dropped);
    }
}

OBArray MicroPaymentQueue::purchaseResponsePayments() const {
    OBArray payments;
    obDispatchSync(_dispatchQueue.get(), [&] { payments = _purchaseResponsePayments; });
    return payments;
}

void MicroPaymentQueue::observeWyreServer(VSWyreServer* server) {
    server->addObserver_selector_forMessage(this, obSel("_cancelRequestWithMessage:connection:"), 10003);
    server->addObserver_selector_forMessage(this, obSel("_requestProductsWithMessage:connection:"), 10004);
}

void MicroPaymentQueue::_cancelRequestWithMessage_connection(VSWyreMessage*, VSWyreChannel* connection) {
    PaywickRequestQueue::sharedInstance()->cancelOperationForConnection(connection);
}

void MicroPaymentQueue::_requestProductsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    PaywickRequestQueue::sharedInstance()->requestProductsWithMessage_connection(message, connection);
}

void MicroPaymentQueue::obRegister(OBRegistry& r) {
    r.def<MicroPaymentQueue, OBObject>("MicroPaymentQueue")
        .classMethod("paymentQueue", &MicroPaymentQueue::paymentQueue)
        .exposed("observeWyreServer:", &MicroPaymentQueue::observeWyreServer)
        .exposed("_cancelRequestWithMessage:connection:", &MicroPaymentQueue::_cancelRequestWithMessage_connection)
        .exposed("_requestProductsWithMessage:connection:", &MicroPaymentQueue::_requestProductsWithMessage_connection)
        .exposed("updateWithPurchaseResponse:", &MicroPaymentQueue::updateWithPurchaseResponse);
}
