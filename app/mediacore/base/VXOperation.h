#pragma once
// The media core's base operation: it reports its life (started, progress,
// finished, cancelled, errors) to a weak delegate, on a thread of the
// delegate's choosing, and can hold a background task while it runs.
// Subclasses put their work in performOperation.

#include "app/mediacore/base/VXOperationDelegate.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/dispatch/OBBackgroundTaskManager.h"
#include "platform/core/OBKeyValueObservation.h"
#include "platform/dispatch/OBOperation.h"

#include <atomic>
#include <cstdint>

class OBBlock;
class OBRegistry;

// Markers for setBackgroundExpirationHandler, compared by identity and never run:
// the first cancels the operation when the background time runs out, the second
// only lets go of the background task.
OBBlock* VXOperationCancelOperationBackgroundHandler();
OBBlock* VXOperationSuspendOperationBackgroundHandler();

class VXOperation : public OBOperation {
public:
    static Ref<VXOperation> make() { return adopt(new VXOperation()); }
    ~VXOperation() override;

    // Dispatched: the work; empty here.
    void performOperation();

    Ref<OBObject> delegate() const { return _delegate.object(); }
    // Asks the new delegate once which messages it answers; the same delegate again changes nothing.
    void setDelegate(OBObject* delegate);

    double progress() const noexcept { return _progress; }
    void setProgress(double progress) noexcept { _progress = progress; }
    double progressUpdateInterval() const noexcept { return _progressUpdateInterval; }
    void setProgressUpdateInterval(double seconds) noexcept { _progressUpdateInterval = seconds; }
    double lastUpdate() const noexcept { return _lastUpdate; }
    OBBackgroundTaskIdentifier backgroundTaskID() const noexcept { return _backgroundTaskID.load(); }

    // Dispatched: a subclass may time itself around them.
    void sendStartedMessage();
    void sendFinishedMessage();
    // At most one progress message per progressUpdateInterval; calls sooner are dropped.
    void sendHasProgressMessage();
    void sendCancelledMessage();
    void sendError(OBError* error);

    // Begins a background task for the operation, with this handler (or one of the markers).
    // One task at a time: a second call is reported and ignored while a task is held.
    void setBackgroundExpirationHandler(OBBlock* handler);

    static void obRegister(OBRegistry&);

protected:
    VXOperation() = default;
    void impl_main();
    void impl_performOperation() {}
    void impl_sendStartedMessage();
    void impl_sendFinishedMessage();

private:
    struct DelegateFlags {
        bool hasStarted : 1 = false;
        bool hasProgress : 1 = false;
        bool hasFinished : 1 = false;
        bool hasCancelled : 1 = false;
        bool hasError : 1 = false;
        bool hasResponseThread : 1 = false;
    };

    void _performDelegateSelector(OBSel selector);
    void _sendError(OBError* error);
    OBThread* responseThread(OBObject* delegate);
    void endHeldBackgroundTask();

    double _progressUpdateInterval = 0;
    double _progress = 0;
    double _lastUpdate = 0;
    // The expiry handler (main queue) and the finished message (the operation's thread) both end it.
    std::atomic<OBBackgroundTaskIdentifier> _backgroundTaskID{OBBackgroundTaskInvalid};
    DelegateFlags _delegateFlags;
    OBWeakDelegate<VXOperationDelegate> _delegate;
};
