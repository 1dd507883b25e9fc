#pragma once
// The daemon's side of an alert the store UI service shows: a connection to
// the service (from the endpoint of its message 144) and one of the proxy's
// own whose endpoint goes back in the reply. The service is greeted with a
// message numbered -1; what it sends goes to the delegate, on the delegate's
// queue (what comes before there is one waits for it), and its going away
// tells the delegate the alert was cancelled.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/tradewell/VSWyreConnection.h"
#include "platform/frameworks/tradewell/VSWyreEndpoint.h"

#include <functional>
#include <mutex>
#include <vector>

class OBRegistry;
class TilehomeAlertProxy;

// Both are optional: a delegate overrides what it answers.
class TilehomeAlertProxyDelegate {
public:
    virtual ~TilehomeAlertProxyDelegate() = default;
    virtual void alertProxy_didReceiveMessage(TilehomeAlertProxy* proxy, const OBValue& message);
    virtual void alertProxyDidCancel(TilehomeAlertProxy* proxy);
};

inline constexpr int64_t TilehomeAlertProxyHelloMessage = -1;

class TilehomeAlertProxy : public OBObject {
public:
    // None without an endpoint under "2" of the message.
    static Ref<TilehomeAlertProxy> initWithMessage(const OBValue& message);
    ~TilehomeAlertProxy() override;

    // The delegate is held weakly and read as each message is delivered: once cleared (or gone) it hears
    // nothing more, a delivery under way when it is cleared keeping it alive to the end of the call.
    // An object that does not adopt the protocol is not taken.
    void setDelegate(OBObject* delegate);
    Ref<OBObject> delegate() const;
    void sendMessage(const OBValue& message);
    // The endpoint the service talks to the proxy by (once).
    Ref<VSWyreEndpoint> WyreEndpoint() const { return _inputEndpoint; }

    void _handleMessage_connection(const Ref<VSWyreMessage>& message, VSWyreChannel* connection);
    void _disconnect();

    static void obRegister(OBRegistry&);

private:
    TilehomeAlertProxy();
    Ref<OBDispatchQueue> _delegateQueue;
    Ref<OBDispatchQueue> _dispatchQueue;
    Ref<VSWyreConnection> _outputConnection;
    Ref<VSWyreConnection> _inputConnection;
    Ref<VSWyreEndpoint> _inputEndpoint;
    void _deliverPending();
    // Calls the delegate of the moment on the delegate queue; nothing when there is none by then.
    void _tellDelegate(std::function<void(TilehomeAlertProxyDelegate*)> call);
    static constexpr size_t kMaximumPendingMessages = 16;
    mutable std::mutex _delegateLock;
    OBWeakDelegate<TilehomeAlertProxyDelegate> _delegate;  // under the lock
    std::vector<OBValue> _pendingMessages;                 // came with no delegate; on the dispatch queue
    bool _cancelPending = false;
};
