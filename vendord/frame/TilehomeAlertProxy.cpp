#include "vendord/frame/TilehomeAlertProxy.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"

#include <utility>

OB_REGISTERS(TilehomeAlertProxy);

void TilehomeAlertProxyDelegate::alertProxy_didReceiveMessage(TilehomeAlertProxy*, const OBValue&) {}
void TilehomeAlertProxyDelegate::alertProxyDidCancel(TilehomeAlertProxy*) {}

TilehomeAlertProxy::TilehomeAlertProxy()
    : _delegateQueue(obDispatchQueueCreate("com.orivane.vendord.TilehomeAlertProxy.delegate")),
      _dispatchQueue(obDispatchQueueCreate("com.orivane.vendord.TilehomeAlertProxy")) {}

Ref<TilehomeAlertProxy> TilehomeAlertProxy::initWithMessage(const OBValue& message) {
    Ref<VSWyreEndpoint> endpoint = message["2"].objectAs<VSWyreEndpoint>();
    if (!endpoint) return nullptr;
    Ref<VSWyreConnection> output = VSWyreConnection::makeWithWyreConnection(VSWyreChannel::makeWithEndpoint(endpoint.get()).get());
    if (!output) return nullptr;
    Ref<TilehomeAlertProxy> proxy = adopt(new TilehomeAlertProxy());
    proxy->_outputConnection = output;
    proxy->_inputConnection = VSWyreConnection::make();
    Weak<TilehomeAlertProxy> weak(proxy.get());
    output->setDisconnectBlock([weak] {
        if (auto self = weak.lock()) self->_disconnect();
    });
    Ref<VSWyreConnection> input = proxy->_inputConnection;
    Weak<VSWyreConnection> weakInput(input.get());
    input->setMessageBlock([weak, weakInput](const Ref<VSWyreMessage>& received) {
        if (received->dictionary()["0"].longLongValue() == TilehomeAlertProxyHelloMessage) return;
        auto self = weak.lock();
        auto connection = weakInput.lock();
        if (self && connection) self->_handleMessage_connection(received, connection->wyreConnection());
    });
    proxy->_inputEndpoint = input->createWyreEndpoint();
    output->sendMessage(OBValue(OBDictionary{{"0", TilehomeAlertProxyHelloMessage}}));
    return proxy;
}

TilehomeAlertProxy::~TilehomeAlertProxy() {
    if (_outputConnection) _outputConnection->setDisconnectBlock(nullptr);
    if (_inputConnection) _inputConnection->setMessageBlock(nullptr);
}

void TilehomeAlertProxy::setDelegate(OBObject* delegate) {
    {
        std::lock_guard lock(_delegateLock);
        _delegate.set(delegate);
    }
    if (!_delegate.lock()) return;
    // What came before there was a delegate (the service may answer before the alert's owner listens).
    Ref<TilehomeAlertProxy> self(this);
    obDispatchAsync(_dispatchQueue.get(), [self] { self->_deliverPending(); });
}

Ref<OBObject> TilehomeAlertProxy::delegate() const {
    std::lock_guard lock(_delegateLock);
    return _delegate.object();
}

void TilehomeAlertProxy::_tellDelegate(std::function<void(TilehomeAlertProxyDelegate*)> call) {
    Ref<TilehomeAlertProxy> self(this);
    obDispatchAsync(_delegateQueue.get(), [self, call = std::move(call)] {
        OBWeakDelegate<TilehomeAlertProxyDelegate>::Held held;
        {
            std::lock_guard lock(self->_delegateLock);
            held = self->_delegate.lock();
        }
        if (held) call(held.view);
    });
}

void TilehomeAlertProxy::sendMessage(const OBValue& message) {
    Ref<TilehomeAlertProxy> self(this);
    obDispatchAsync(_dispatchQueue.get(), [self, message] { self->_outputConnection->sendMessage(message); });
}

void TilehomeAlertProxy::_handleMessage_connection(const Ref<VSWyreMessage>& message, VSWyreChannel* connection) {
    Ref<TilehomeAlertProxy> self(this);
    Ref<VSWyreChannel> channel(connection);
    obDispatchAsync(_dispatchQueue.get(), [self, message, channel] {
        OBValue dictionary = message->dictionary();
        if (self->delegate())
            self->_tellDelegate([self, dictionary](TilehomeAlertProxyDelegate* d) { d->alertProxy_didReceiveMessage(self.get(), dictionary); });
        else if (self->_pendingMessages.size() < kMaximumPendingMessages)
            self->_pendingMessages.push_back(dictionary);
        if (message->wantsReply() && channel)
            if (Ref<VSWyreMessage> reply = message->createReply()) channel->sendMessage(reply.get());
    });
}

void TilehomeAlertProxy::_disconnect() {
    Ref<TilehomeAlertProxy> self(this);
    obDispatchAsync(_dispatchQueue.get(), [self] {
        if (self->delegate()) self->_tellDelegate([self](TilehomeAlertProxyDelegate* d) { d->alertProxyDidCancel(self.get()); });
        else self->_cancelPending = true;
    });
}

// On the dispatch queue.
void TilehomeAlertProxy::_deliverPending() {
    if (!delegate()) return;
    Ref<TilehomeAlertProxy> self(this);
    for (OBValue& dictionary : _pendingMessages)
        _tellDelegate([self, dictionary](TilehomeAlertProxyDelegate* d) { d->alertProxy_didReceiveMessage(self.get(), dictionary); });
    _pendingMessages.clear();
    if (std::exchange(_cancelPending, false)) _tellDelegate([self](TilehomeAlertProxyDelegate* d) { d->alertProxyDidCancel(self.get()); });
}

void TilehomeAlertProxy::obRegister(OBRegistry& r) {
    r.def<TilehomeAlertProxy, OBObject>("TilehomeAlertProxy")
        .exposed("WyreEndpoint", &TilehomeAlertProxy::WyreEndpoint)
        .exposed("sendMessage:", &TilehomeAlertProxy::sendMessage)
        .exposed("_disconnect", &TilehomeAlertProxy::_disconnect);
}
