#include "platform/frameworks/tradewell/VSPurchaseRequest.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSStoreDaemonConnection.h"
#include "platform/frameworks/tradewell/VSWyreConnection.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"

#include <map>

OB_REGISTERS(VSPurchaseRequest);

namespace {

// The process's one output endpoint for purchase responses, and the requests waiting on it by purchase.
class PurchaseResponseRouter {
public:
    static PurchaseResponseRouter& shared() {
        static auto* router = new PurchaseResponseRouter();
        return *router;
    }

    void wait(VSPurchaseRequest* request) {
        std::lock_guard guard(_lock);
        for (const auto& purchase : request->purchases()) _waiting[purchase->uniqueIdentifier()] = request;
        if (!_endpoint) connect();
    }

    void stopWaiting(VSPurchaseRequest* request) {
        std::lock_guard guard(_lock);
        for (const auto& purchase : request->purchases()) _waiting.erase(purchase->uniqueIdentifier());
    }

private:
    void connect() {
        auto endpoint = VSWyreConnection::make();
        endpoint->setMessageBlock([this](const Ref<VSWyreMessage>& message) { route(message); });
        VSWyreConnection* made = endpoint.get();
        endpoint->setDisconnectBlock([this, made] { gone(made); });
        auto request = VSWyreMessage::make(VSWyreCreateMessageDictionary(VSPurchaseConnectClientMessage));
        request->setValue("2", OBValue(endpoint->createWyreEndpoint()));
        _endpoint = endpoint;
        VSStoreDaemonConnection::sharedConnection()->sendMessage(request.get());
    }

    void route(const Ref<VSWyreMessage>& message) {
        OBValue responses = VSWyreDictionaryCopyObjectWithClass(message.get(), "0", "OBArray");
        if (!responses.isArray()) return;  // the acknowledgement, or nothing of ours
        for (const auto& encoding : responses.array()) {
            Ref<VSPurchaseResponse> response = VSPurchaseResponse::initWithWyreEncoding(encoding);
            if (!response) continue;
            Ref<VSPurchaseRequest> request;
            {
                std::lock_guard guard(_lock);
                auto found = _waiting.find(response->purchase()->uniqueIdentifier());
                if (found != _waiting.end()) request = found->second.lock();
            }
            if (request) request->purchaseResponded(response);
        }
    }

    void gone(VSWyreConnection* endpoint) {
        std::vector<Ref<VSPurchaseRequest>> waiting;
        {
            std::lock_guard guard(_lock);
            if (_endpoint.get() != endpoint) return;
            _endpoint = nullptr;
            for (auto& [id, weak] : _waiting)
                if (auto request = weak.lock()) waiting.push_back(request);
        }
        for (auto& request : waiting) request->end(VSError(VSErrorConnectionInvalid, "The store daemon went away"));
    }

    std::mutex _lock;
    Ref<VSWyreConnection> _endpoint;
    std::map<int64_t, Weak<VSPurchaseRequest>> _waiting;
};

}  // namespace

Ref<VSPurchaseRequest> VSPurchaseRequest::initWithPurchases(std::vector<Ref<VSPurchase>> purchases) {
    return adopt(new VSPurchaseRequest(std::move(purchases)));
}

void VSPurchaseRequest::startWithPurchaseResponseBlock_completionBlock(ResponseBlock responseBlock, Completion completion) {
    OBArray encodings;
    {
        std::lock_guard guard(_lock);
        _responseBlock = std::move(responseBlock);
        _completion = std::move(completion);
        for (const auto& purchase : _purchases) {
            _unanswered.insert(purchase->uniqueIdentifier());
            encodings.push_back(purchase->copyWyreEncoding());
        }
    }
    Ref<VSPurchaseRequest> self(this);
    if (encodings.empty()) return end(nullptr);
    PurchaseResponseRouter::shared().wait(this);
    auto request = VSWyreMessage::make(VSWyreCreateMessageDictionary(VSPurchaseAddPurchasesMessage));
    VSWyreDictionarySetObject(request.get(), "2", OBValue(encodings));
    VSStoreDaemonConnection::sharedConnection()->sendMessage_timeout_queue_replyBlock(
        request.get(), _timeout, nullptr, [self](const Ref<VSWyreMessage>& reply, const Ref<OBError>& error) {
            if (error) return self->end(error);
            if (auto refusal = VSStoreDaemonConnection::errorInReply(reply.get(), "1")) return self->end(refusal);
            if (!reply->valueForKey("0").boolValue()) self->end(VSStoreDaemonConnection::malformedReplyError("the purchases"));
        });
    obDispatchAfterSeconds(_timeout, obDispatchGetGlobalQueue(),
                           [self] { self->end(VSError(VSErrorConnectionInvalid, "The purchases were not answered in time")); });
}

void VSPurchaseRequest::purchaseResponded(const Ref<VSPurchaseResponse>& response) {
    ResponseBlock block;
    bool all = false;
    {
        std::lock_guard guard(_lock);
        if (_ended || !_unanswered.erase(response->purchase()->uniqueIdentifier())) return;
        block = _responseBlock;
        all = _unanswered.empty();
    }
    if (block) block(response.get());
    if (all) end(nullptr);
}

void VSPurchaseRequest::end(const Ref<OBError>& error) {
    if (_ended.exchange(true)) return;
    PurchaseResponseRouter::shared().stopWaiting(this);
    Completion completion;
    {
        std::lock_guard guard(_lock);
        completion = std::move(_completion);
        _responseBlock = nullptr;
    }
    if (completion) completion(error);
}

void VSPurchaseRequest::obRegister(OBRegistry& r) { r.def<VSPurchaseRequest, OBObject>("VSPurchaseRequest"); }
