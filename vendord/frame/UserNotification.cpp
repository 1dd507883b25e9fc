/*
 * Keeps one alert's state under a lock and takes it through show, update and cancel. Showing makes
 * the device alert and a run-loop source that passes the user's answer to the notification centre.
 * Cancel and the destructor share one teardown, which empties the fields under the lock and then
 * acts on what it took, so a repeat finds nothing to do. Calls to the device alert and the run
 * loop are made with the lock released.
 */
#include "vendord/frame/UserNotification.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/system/PSUserAlert.h"
#include "vendord/frame/UserNotificationCenter.h"

OB_REGISTERS(UserNotification);

Ref<UserNotification> UserNotification::initWithDictionary_options_completionBlock(OBDictionary dictionary, uint64_t options,
                                                                                   CompletionBlock completionBlock) {
    // The fields are filled without the lock because nobody else holds the record yet.
    Ref<UserNotification> notification = adopt(new UserNotification());
    notification->_notificationDictionary = std::move(dictionary);
    notification->_notificationOptions = options;
    notification->_completionBlock = std::move(completionBlock);
    return notification;
}

// Takes down an alert still on screen when the last reference goes.
UserNotification::~UserNotification() { _detach(); }

UserNotification::CompletionBlock UserNotification::completionBlock() const {
    std::lock_guard lock(_lock);
    return _completionBlock;
}

void UserNotification::setCompletionBlock(CompletionBlock block) {
    std::lock_guard lock(_lock);
    _completionBlock = std::move(block);
}

Ref<PSUserAlert> UserNotification::userNotification() const {
    std::lock_guard lock(_lock);
    return _userNotification;
}

bool UserNotification::isCanceled() const {
    std::lock_guard lock(_lock);
    return _isCanceled;
}

OBDictionary UserNotification::notificationDictionary() const {
    std::lock_guard lock(_lock);
    return _notificationDictionary;
}

bool UserNotification::show() {
    OBDictionary dictionary;
    uint64_t options;
    {
        std::lock_guard lock(_lock);
        // A second show counts as success and makes no second alert.
        if (_userNotification) return true;
        dictionary = _notificationDictionary;
        options = _notificationOptions;
    }
    Ref<PSUserAlert> alert = PSUserAlert::make(0, options, dictionary);
    if (!alert) return false;
    // The record keeps the source, so a strong reference in its callback would keep the record
    // alive through itself. An answer for a record already gone is dropped.
    Weak<UserNotification> weak(this);
    Ref<OBRunLoopSource> source = alert->runLoopSourceWithCallback([weak](PSUserAlert*, uint64_t flags) {
        if (Ref<UserNotification> self = weak.lock())
            UserNotificationCenter::defaultCenter()->_finishUserNotification_withResponseFlags(self.get(), flags);
    });
    {
        std::lock_guard lock(_lock);
        _userNotification = alert;
        _runLoopSource = source;
        // The answer arrives on the run loop of the calling thread, so `show` belongs on the main
        // queue.
        _runLoop = OBRunLoop::currentRunLoop();
    }
    _runLoop->addSource_forMode(source.get(), OBDefaultRunLoopMode);
    return true;
}

void UserNotification::updateWithDictionary_options(OBDictionary dictionary, uint64_t options) {
    Ref<PSUserAlert> alert;
    {
        std::lock_guard lock(_lock);
        // An update before the show or after the teardown is dropped whole; the stored dictionary
        // and options stay as they were.
        if (!_userNotification) return;
        _notificationDictionary = std::move(dictionary);
        _notificationOptions = options;
        alert = _userNotification;
        // The parameter was moved from above, so it is filled again for the call outside the lock.
        dictionary = _notificationDictionary;
    }
    alert->update(0, options, dictionary);
}

void UserNotification::cancel() {
    // The centre also cancels an alert the user has answered, so `isCanceled` turns true then too.
    markCanceled();
    _detach();
}

void UserNotification::markCanceled() {
    std::lock_guard lock(_lock);
    _isCanceled = true;
}

void UserNotification::_detach() {
    Ref<OBRunLoopSource> source;
    Ref<PSUserAlert> alert;
    OBRunLoop* runLoop;
    {
        std::lock_guard lock(_lock);
        source = std::move(_runLoopSource);
        alert = std::move(_userNotification);
        runLoop = std::exchange(_runLoop, nullptr);
    }
    if (source) {
        // The source is stopped before the alert is cancelled, so the cancel does not come back as
        // an answer.
        source->invalidate();
        if (runLoop) runLoop->removeSource_forMode(source.get(), OBDefaultRunLoopMode);
    }
    if (alert) alert->cancel();
}

void UserNotification::noteDialogCounted() {
    std::lock_guard lock(_lock);
    _dialogCounted = true;
}

bool UserNotification::takeDialogCount() {
    std::lock_guard lock(_lock);
    // After one `noteDialogCounted`, the first call gives true and the next false.
    return std::exchange(_dialogCounted, false);
}

void UserNotification::obRegister(OBRegistry& r) {
    r.def<UserNotification, OBObject>("UserNotification")
        .exposed("isCanceled", &UserNotification::isCanceled)
        .exposed("show", &UserNotification::show)
        .exposed("cancel", &UserNotification::cancel);
}
