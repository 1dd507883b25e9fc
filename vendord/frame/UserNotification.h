#pragma once
// One modal alert of the daemon, as the user notification centre keeps it: what
// it shows, its options, the block that hears how it ended, and, once shown,
// the device alert and the run-loop source that reports the user's answer.
// Its work on the device alert runs on the main queue.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/dispatch/OBDispatchQueue.h"

#include <cstdint>
#include <functional>
#include <mutex>

class OBRegistry;
class OBRunLoop;
class OBRunLoopSource;
class PSUserAlert;

class UserNotification : public OBObject {
public:
    using CompletionBlock = std::function<void(uint64_t responseFlags)>;

    static Ref<UserNotification> initWithDictionary_options_completionBlock(OBDictionary dictionary, uint64_t options,
                                                                            CompletionBlock completionBlock);
    ~UserNotification() override;

    CompletionBlock completionBlock() const;
    // Where the record's completion block runs: one call after another, in the order they were made
    // (a cancel after an answer is heard after it).
    OBDispatchQueue* completionQueue() const { return _completionQueue.get(); }
    void setCompletionBlock(CompletionBlock block);
    Ref<PSUserAlert> userNotification() const;
    bool isCanceled() const;
    OBDictionary notificationDictionary() const;

    // Shows the alert once; false when the device alert could not be made (nothing shows then).
    bool show();
    // Only while shown.
    void updateWithDictionary_options(OBDictionary dictionary, uint64_t options);
    void cancel();
    // Marks the record cancelled at once, on the centre's queue, so a show queued behind the cancel
    // never reaches the screen; `cancel` then takes the alert down on the main queue.
    void markCanceled();

    // Whether the record still holds one of the daemon's showing-dialog counts; answers true once,
    // so the count it began is ended exactly once, whichever of finish and cancel comes first.
    void noteDialogCounted();
    bool takeDialogCount();

    static void obRegister(OBRegistry&);

private:
    UserNotification() = default;
    void _detach();

    mutable std::mutex _lock;
    CompletionBlock _completionBlock;
    Ref<OBDispatchQueue> _completionQueue = obDispatchQueueCreate("com.orivane.vendord.UserNotification.completion");
    OBDictionary _notificationDictionary;
    uint64_t _notificationOptions = 0;
    Ref<OBRunLoopSource> _runLoopSource;
    OBRunLoop* _runLoop = nullptr;  // where the source was added: the main run loop
    Ref<PSUserAlert> _userNotification;
    bool _isCanceled = false;
    bool _dialogCounted = false;
};
