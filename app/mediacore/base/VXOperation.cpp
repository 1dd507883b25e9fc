/*
 * Runs an operation's work between a started and a finished message and passes these, with
 * progress, cancellation and errors, to a weak delegate. setDelegate caches which messages the
 * delegate answers; the send methods test those flags, and _performDelegateSelector then picks the
 * thread. A background task may be held alongside: it is given up by the finished message or by
 * the expiry handler of either marker, whichever comes first.
 */
#include "app/mediacore/base/VXOperation.h"

#include "platform/core/OBBlock.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBObject+OBPerforming.h"
#include "platform/dispatch/OBThread.h"
#include "platform/frameworks/vxcommoncore/VXAssertionHandler.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXView.h"

OB_REGISTERS(VXOperation);

namespace {

// Each call makes a separate block, and leaking it keeps its address valid and unique for the life
// of the process, which comparison by identity needs.
OBBlock* markerBlock() { return OBBlock::make<void>(std::function<void()>([] {})).leak(); }

// The application object, when it offers background tasks.
UXApplication* backgroundTaskProvider() {
    static const OBSel begin = obSel("beginBackgroundTaskWithExpirationHandler:");
    UXApplication* app = UXApplication::sharedApplication();
    return app && obRespondsToSelector(app, begin) ? app : nullptr;
}

}  // namespace

OBBlock* VXOperationCancelOperationBackgroundHandler() {
    static OBBlock* marker = markerBlock();
    return marker;
}

OBBlock* VXOperationSuspendOperationBackgroundHandler() {
    static OBBlock* marker = markerBlock();
    return marker;
}

VXOperation::~VXOperation() { _delegate.set(nullptr); }

// Goes through the selector so that a subclass's registered version is reached;
// impl_performOperation is the empty default. The started and finished messages work the same way.
void VXOperation::performOperation() {
    static const OBSel sel = obSel("performOperation");
    obSend<void>(this, sel);
}

void VXOperation::sendStartedMessage() {
    static const OBSel sel = obSel("sendStartedMessage");
    obSend<void>(this, sel);
}

void VXOperation::sendFinishedMessage() {
    static const OBSel sel = obSel("sendFinishedMessage");
    obSend<void>(this, sel);
}

void VXOperation::setDelegate(OBObject* delegate) {
    // Setting null also returns early when no delegate is alive. Flags of a delegate that has
    // since died may then stay set, which is why the senders fetch the object again and check it.
    if (delegate ? _delegate.refersTo(delegate) : !_delegate.object()) return;
    // Cleared before the change, so that nothing the old delegate answered is sent to the new one.
    _delegateFlags = {};
    _delegate.set(delegate);
    if (!_delegate.object()) return;
    _delegateFlags.hasStarted = _delegate.respondsToSelector(obSel("operationStarted:"));
    _delegateFlags.hasProgress = _delegate.respondsToSelector(obSel("operationHasProgress:"));
    _delegateFlags.hasFinished = _delegate.respondsToSelector(obSel("operationFinished:"));
    _delegateFlags.hasCancelled = _delegate.respondsToSelector(obSel("operationCancelled:"));
    _delegateFlags.hasError = _delegate.respondsToSelector(obSel("operation:hasError:"));
    _delegateFlags.hasResponseThread = _delegate.respondsToSelector(obSel("operationResponseThread:"));
}

// The finished message is sent for a cancelled operation too, after the cancelled one.
// Cancellation is looked at here only once the work has returned, so a performOperation that
// should stop early has to check isCancelled itself.
void VXOperation::impl_main() {
    // Holds the operation until the last message is out, even if a delegate drops its own
    // reference meanwhile.
    Ref<VXOperation> keep(this);
    sendStartedMessage();
    performOperation();
    if (isCancelled()) sendCancelledMessage();
    sendFinishedMessage();
}

// Null means delivery on the calling thread. The delegate is asked anew for each message, so its
// answer may change during the operation.
OBThread* VXOperation::responseThread(OBObject* delegate) {
    static const OBSel sel = obSel("operationResponseThread:");
    if (!_delegateFlags.hasResponseThread) return nullptr;
    return obSend<OBThread*>(delegate, sel, static_cast<VXOperation*>(this));
}

// Delivery to another thread does not wait, so the work may have moved on by the time the delegate
// hears of it. The queued call carries a strong reference to the operation, which keeps it alive
// until then.
void VXOperation::_performDelegateSelector(OBSel selector) {
    Ref<OBObject> delegate = _delegate.object();
    if (!delegate) return;
    OBThread* thread = responseThread(delegate.get());
    if (thread && thread != OBThread::currentThread())
        obPerformSelectorOnThread(delegate.get(), selector, thread, OBValue(Ref<VXOperation>(this)), false);
    else
        obSend<void>(delegate.get(), selector, static_cast<VXOperation*>(this));
}

void VXOperation::impl_sendStartedMessage() {
    static const OBSel sel = obSel("operationStarted:");
    // Set even when no delegate listens, because the first progress interval is counted from the
    // start.
    _lastUpdate = OBClock::shared().now();
    if (_delegateFlags.hasStarted) _performDelegateSelector(sel);
}

void VXOperation::sendHasProgressMessage() {
    static const OBSel sel = obSel("operationHasProgress:");
    if (!_delegateFlags.hasProgress) return;
    double now = OBClock::shared().now();
    // With an interval of 2 and a last update at 1000, a call at 1001.5 is dropped and one at 1002
    // goes out. The default interval of 0 holds nothing back while the clock does not run
    // backwards.
    if (now < _lastUpdate + _progressUpdateInterval) return;
    _performDelegateSelector(sel);
    // This is the time read before delivery, so time spent in the delegate counts towards the next
    // interval.
    _lastUpdate = now;
}

void VXOperation::impl_sendFinishedMessage() {
    static const OBSel sel = obSel("operationFinished:");
    // Comes before the flag test, so the task is given up even when the delegate does not answer
    // operationFinished. A subclass that replaces this message has to call through to it for the
    // same reason.
    endHeldBackgroundTask();
    if (_delegateFlags.hasFinished) _performDelegateSelector(sel);
}

void VXOperation::sendCancelledMessage() {
    static const OBSel sel = obSel("operationCancelled:");
    if (_delegateFlags.hasCancelled) _performDelegateSelector(sel);
}

// The hop to another thread targets the operation's own _sendError, because the selector is
// performed with one argument while the delegate's message takes two. The caller is blocked until
// the response thread has handled it, so that thread must be serving its run loop.
void VXOperation::sendError(OBError* error) {
    static const OBSel sel = obSel("_sendError:");
    if (!_delegateFlags.hasError) return;
    Ref<OBObject> delegate = _delegate.object();
    if (!delegate) return;
    OBThread* thread = responseThread(delegate.get());
    if (thread && thread != OBThread::currentThread())
        obPerformSelectorOnThread(this, sel, thread, OBValue(Ref<OBError>(error)), true);
    else
        _sendError(error);
}

void VXOperation::_sendError(OBError* error) {
    static const OBSel sel = obSel("operation:hasError:");
    // Looked up again here, as the weak delegate may have gone since sendError checked it.
    if (Ref<OBObject> delegate = _delegate.object()) obSend<void>(delegate.get(), sel, static_cast<VXOperation*>(this), error);
}

void VXOperation::endHeldBackgroundTask() {
    // The exchange hands the identifier to one caller only. If expiry and the finished message
    // arrive together, the second gets OBBackgroundTaskInvalid and returns, so the task is not
    // ended twice.
    OBBackgroundTaskIdentifier task = _backgroundTaskID.exchange(OBBackgroundTaskInvalid);
    if (task == OBBackgroundTaskInvalid) return;
    if (UXApplication* app = backgroundTaskProvider()) app->endBackgroundTask(task);
}

void VXOperation::setBackgroundExpirationHandler(OBBlock* handler) {
    UXApplication* app = backgroundTaskProvider();
    if (!app) return;
    if (_backgroundTaskID != OBBackgroundTaskInvalid) {
        VX_ASSERT_FAILURE("-[VXOperation setBackgroundExpirationHandler:]",
                          "the operation already holds background task %llu", (unsigned long long)_backgroundTaskID);
        return;
    }
    // The marker handlers capture this strong reference, so the operation is still there when the
    // time runs out.
    Ref<VXOperation> self(this);
    std::function<void()> expiry;
    // The markers have to be recognised before the general case below: their blocks are empty, so
    // running one would neither cancel the operation nor end the task.
    if (handler == VXOperationCancelOperationBackgroundHandler()) {
        // The platform ends a program whose task outlives its expiry handler, so
        // the task ends here too, not only with the finished message.
        expiry = [self] {
            self->cancel();
            self->endHeldBackgroundTask();
        };
    } else if (handler == VXOperationSuspendOperationBackgroundHandler()) {
        expiry = [self] { self->endHeldBackgroundTask(); };
    } else if (handler) {
        // The closure retains the caller's block, and runs it only if it holds a function of type
        // void().
        Ref<OBBlock> block(handler);
        expiry = [block] {
            if (auto* fn = block->function<void()>()) (*fn)();
        };
    }
    // A null handler leaves expiry empty, and the task is begun all the same.
    _backgroundTaskID = app->beginBackgroundTaskWithExpirationHandler(std::move(expiry));
}

void VXOperation::obRegister(OBRegistry& r) {
    // _sendError has to be registered although it is private, since sendError performs it by
    // selector on the response thread.
    r.def<VXOperation, OBOperation>("VXOperation")
        .ivar("_progressUpdateInterval", &VXOperation::_progressUpdateInterval)
        .ivar("_progress", &VXOperation::_progress)
        .ivar("_lastUpdate", &VXOperation::_lastUpdate)
        .dispatched("main", &VXOperation::impl_main)
        .dispatched("performOperation", &VXOperation::impl_performOperation)
        .dispatched("sendStartedMessage", &VXOperation::impl_sendStartedMessage)
        .dispatched("sendFinishedMessage", &VXOperation::impl_sendFinishedMessage)
        .exposed("sendHasProgressMessage", &VXOperation::sendHasProgressMessage)
        .exposed("sendCancelledMessage", &VXOperation::sendCancelledMessage)
        .exposed("sendError:", &VXOperation::sendError)
        .exposed("_sendError:", &VXOperation::_sendError)
        .exposed("_performDelegateSelector:", &VXOperation::_performDelegateSelector)
        .exposed("delegate", &VXOperation::delegate)
        .exposed("setDelegate:", &VXOperation::setDelegate)
        .property("progress", &VXOperation::progress, &VXOperation::setProgress)
        .property("progressUpdateInterval", &VXOperation::progressUpdateInterval, &VXOperation::setProgressUpdateInterval)
        .exposed("setBackgroundExpirationHandler:", &VXOperation::setBackgroundExpirationHandler);
    r.protocol("VXOperationDelegate")
        .optional<void(VXOperation*)>("operationStarted:")
        .optional<void(VXOperation*)>("operationHasProgress:")
        .optional<void(VXOperation*)>("operationFinished:")
        .optional<void(VXOperation*)>("operationCancelled:")
        .optional<void(VXOperation*, OBError*)>("operation:hasError:")
        .optional<OBThread*(VXOperation*)>("operationResponseThread:");
}
