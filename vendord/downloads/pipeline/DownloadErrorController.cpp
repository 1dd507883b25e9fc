/*
 * Takes failures from any thread, folds them and shows them as alerts. showDownloadError copies
 * the error and moves to the serial queue, where _showError either joins it to one in _errors or
 * adds it, and _scheduleErrorDisplay lists it for a one-shot timer that ends in
 * _displayScheduledErrors. _errors holds what is waiting or shown, _scheduledErrors what waits for
 * the timer; both point to the same objects. The helpers that touch the lists or the timer expect
 * to run on the queue. A keep-alive assertion is held as long as the timer exists.
 */
#include "vendord/downloads/pipeline/DownloadErrorController.h"

#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchSource.h"
#include "platform/frameworks/storefw/VINetworkObserver.h"
#include "platform/frameworks/storefw/VIUserNotification.h"
#include "vendord/downloads/database/DownloadsServiceSeams.h"
#include "vendord/downloads/pipeline/DownloadError.h"
#include "vendord/frame/Daemon.h"

#include <algorithm>

OB_REGISTERS(DownloadErrorController);

DownloadErrorController* DownloadErrorController::sharedErrorController() {
    // Leaked on purpose of lifetime: the blocks below capture a plain this, which stays valid
    // because the shared controller is not destroyed.
    static DownloadErrorController* controller = adopt(new DownloadErrorController()).leak();
    return controller;
}

DownloadErrorController::DownloadErrorController()
    : _dispatchQueue(obDispatchQueueCreate("com.orivane.vendord.DownloadErrorController", OBDispatchQueueSerial)) {
    _networkObserver = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        VINetworkTypeChangedNotification, nullptr, nullptr, [this](OBNotification* n) { _networkTypeChangedNotification(n); });
}

DownloadErrorController::~DownloadErrorController() {
    OBNotificationCenter::defaultCenter()->removeObserver(_networkObserver.get());
    if (_scheduledErrorTimer) _scheduledErrorTimer->cancel();
}

void DownloadErrorController::showDownloadError(const DownloadError* error) {
    if (!error) return;
    // Copied before the hop to the queue, so the caller may change or release its own error as
    // soon as this returns.
    Ref<DownloadError> copy = error->copy();
    obDispatchAsync(_dispatchQueue.get(), [this, copy] { _showError(copy); });
}

void DownloadErrorController::_showError(Ref<DownloadError> error) {
    // The errors already held are asked about the new one, in order of arrival, and the first that
    // accepts it wins.
    auto folding = std::find_if(_errors.begin(), _errors.end(), [&](const Ref<DownloadError>& e) { return e->canCoalesceWithError(error.get()); });
    Ref<DownloadError> shown = folding != _errors.end() ? *folding : error;
    // Only the ids are taken over; the title stays that of the first failure. "Persuasion" joining
    // "Emma" gives "Emma" and one other item.
    if (shown != error) shown->addDownloadIdentifiers(error->downloadIdentifiers());
    Ref<VIUserNotification> notification = shown->copyUserNotification();
    // An error without an alert stops here, before it enters _errors, so later failures cannot
    // fold into it.
    if (!notification) return;
    if (shown == error) {
        _errors.push_back(error);
        return _scheduleErrorDisplay(error.get());
    }
    // A handle means the alert has been shown, so its text is replaced in place. Without one the
    // error still waits for the timer, and the text built then will include the new ids.
    if (!shown->_notification().isNull())
        return DownloadsServiceSeams::shared()->userNotificationCenterUpdateUserNotification_withUserNotification(shown->_notification(),
                                                                                                                 notification.get());
    _scheduleErrorDisplay(shown.get());
}

void DownloadErrorController::_scheduleErrorDisplay(DownloadError* error) {
    // Compared by identity: an error that folds in several failures before the timer fires is
    // still shown once.
    if (std::none_of(_scheduledErrors.begin(), _scheduledErrors.end(), [&](const Ref<DownloadError>& e) { return e.get() == error; }))
        _scheduledErrors.push_back(Ref<DownloadError>(error));
    // A running timer is not restarted: a failure 1.5 seconds after the first shows half a second
    // later, with it. Returning here also keeps to one assertion per timer.
    if (_scheduledErrorTimer) return;
    Daemon::daemon()->takeKeepAliveAssertion(std::string(DownloadErrorControllerKeepAliveAssertion));
    _scheduledErrorTimer = OBDispatchSource::make(OBDispatchSourceType::Timer, 0, 0, _dispatchQueue.get());
    _scheduledErrorTimer->setTimer(obDispatchTimeAfterSeconds(DownloadErrorControllerDisplayDelay), OBDispatchTimeForever, 0);
    _scheduledErrorTimer->setEventHandler([this] { _displayScheduledErrors(); });
    _scheduledErrorTimer->resume();
}

void DownloadErrorController::_stopDisplayTimer() {
    // Without a timer there is no assertion to give back, so a second call does nothing and takes
    // and releases stay paired.
    if (!_scheduledErrorTimer) return;
    _scheduledErrorTimer->cancel();
    _scheduledErrorTimer = nullptr;
    Daemon::daemon()->releaseKeepAliveAssertion(std::string(DownloadErrorControllerKeepAliveAssertion));
}

void DownloadErrorController::_displayScheduledErrors() {
    for (const auto& error : _scheduledErrors) {
        // Built anew at display time, to count the downloads that folded in while the error
        // waited.
        Ref<VIUserNotification> notification = error->copyUserNotification();
        if (!notification) continue;
        // The completion block holds its own reference, so the error outlives its removal from the
        // lists until the block is released.
        Ref<DownloadError> answered = error;
        OBValue handle = DownloadsServiceSeams::shared()->userNotificationCenterShowUserNotification_withCompletionBlock(
            notification.get(), [this, answered](int64_t flags) {
                answered->performActionForResponseFlags(flags);
                // The action runs where the answer arrives, but _errors belongs to the queue, so
                // the removal is sent there. Until it has run, a new failure can still fold into
                // the answered error.
                obDispatchAsync(_dispatchQueue.get(), [this, answered] { _removeError(answered.get()); });
            });
        error->_setNotification(handle);
    }
    _scheduledErrors.clear();
    // Clearing the timer matters even though it has fired: while the pointer is set,
    // _scheduleErrorDisplay returns early and no later alert would be shown.
    _stopDisplayTimer();
}

void DownloadErrorController::_removeError(DownloadError* error) {
    std::erase_if(_errors, [&](const Ref<DownloadError>& e) { return e.get() == error; });
}

void DownloadErrorController::_cancelErrorsPassingTest(const std::function<bool(const DownloadError*)>& test) {
    OBArray handles;
    // Goes from the back, so erasing entry i does not move the entries still to be visited.
    for (size_t i = _errors.size(); i-- > 0;) {
        Ref<DownloadError> error = _errors[i];
        if (!test(error.get())) continue;
        // An error still waiting has no handle and is simply dropped from both lists. The timer
        // runs on, and firing with an empty list it still releases the assertion.
        if (!error->_notification().isNull()) handles.push_back(error->_notification());
        std::erase_if(_scheduledErrors, [&](const Ref<DownloadError>& e) { return e == error; });
        _errors.erase(_errors.begin() + std::ptrdiff_t(i));
    }
    if (!handles.empty()) DownloadsServiceSeams::shared()->userNotificationCenterCancelUserNotifications(handles);
}

void DownloadErrorController::cancelDialogsWithDownloadIdentifier(int64_t downloadID) {
    obDispatchAsync(_dispatchQueue.get(), [this, downloadID] {
        // An alert that stands for several downloads goes as a whole when one of them matches.
        _cancelErrorsPassingTest([downloadID](const DownloadError* e) { return e->representsDownloadWithIdentifier(downloadID); });
    });
}

void DownloadErrorController::_networkTypeChangedNotification(OBNotification*) {
    // Zero or less is no network. Losing the connection withdraws nothing; a change to a network
    // does, for errors that then call themselves invalid.
    if (VINetworkObserver::sharedObserver()->networkType() <= 0) return;
    obDispatchAsync(_dispatchQueue.get(), [this] { _cancelErrorsPassingTest([](const DownloadError* e) { return !e->isValidError(); }); });
}

std::vector<Ref<DownloadError>> DownloadErrorController::errorsForTesting() {
    std::vector<Ref<DownloadError>> errors;
    // Waits for the blocks queued earlier as well, since the queue is serial. Called from the
    // queue itself it would deadlock.
    obDispatchSync(_dispatchQueue.get(), [&] { errors = _errors; });
    return errors;
}

void DownloadErrorController::cancelAllErrorsForTesting() {
    obDispatchSync(_dispatchQueue.get(), [this] {
        _cancelErrorsPassingTest([](const DownloadError*) { return true; });
        // Stopped here rather than left to fire, so the assertion is released before this returns.
        _stopDisplayTimer();
    });
}

size_t DownloadErrorController::scheduledErrorCountForTesting() {
    size_t count = 0;
    obDispatchSync(_dispatchQueue.get(), [&] { count = _scheduledErrors.size(); });
    return count;
}

void DownloadErrorController::obRegister(OBRegistry& r) {
    r.def<DownloadErrorController, OBObject>("DownloadErrorController")
        .classMethod("sharedErrorController", &DownloadErrorController::sharedErrorController)
        .exposed("_networkTypeChangedNotification:", &DownloadErrorController::_networkTypeChangedNotification);
}
