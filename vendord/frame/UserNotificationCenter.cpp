/*
 * Lists the alerts that are shown or about to be, and reports how each ended. The list and the
 * keep-alive assertion are handled on the centre's own queue, the device alerts on the main queue,
 * and completion blocks on each record's queue. A show lists the record first and then puts it on
 * screen; an answer or a cancel unlists it, then takes it down. The assertion is held while the
 * list has entries, and a dialog count runs from just before the show until a finish or cancel
 * ends it.
 */
#include "vendord/frame/UserNotificationCenter.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/storefw/VIDialog+UserNotification.h"
#include "platform/frameworks/storefw/VIUserNotification.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/system/PSUserAlert.h"
#include "vendord/frame/Daemon.h"

#include <algorithm>

OB_REGISTERS(UserNotificationCenter);

UserNotificationCenter::UserNotificationCenter()
    : _dispatchQueue(obDispatchQueueCreate("com.orivane.vendord.UserNotificationCenter")) {}

UserNotificationCenter* UserNotificationCenter::defaultCenter() {
    static UserNotificationCenter* center = [] {
        // Leaked on purpose: queued blocks hold a bare `this`, so the centre must outlive them
        // all.
        Ref<UserNotificationCenter> made = adopt(new UserNotificationCenter());
        return made.leak();
    }();
    return center;
}

Ref<UserNotification> UserNotificationCenter::showDialog_withCompletionBlock(VIDialog* dialog, CompletionBlock block) {
    return showUserNotification_withCompletionBlock(VIDialogCopyUserNotification(dialog).get(), std::move(block));
}

Ref<UserNotification> UserNotificationCenter::showUserNotification_withCompletionBlock(VIUserNotification* notification,
                                                                                      CompletionBlock block) {
    // A null notification still goes through as an alert with an empty dictionary and options 0.
    OBDictionary dictionary = notification ? notification->dictionary() : OBDictionary();
    uint64_t options = notification ? uint64_t(notification->options()) : 0;
    return showUserNotification_withOptions_completionBlock(std::move(dictionary), options, std::move(block));
}

Ref<UserNotification> UserNotificationCenter::showUserNotification_withOptions_completionBlock(OBDictionary dictionary, uint64_t options,
                                                                                              CompletionBlock block) {
    Ref<UserNotification> notification =
        UserNotification::initWithDictionary_options_completionBlock(std::move(dictionary), options, std::move(block));
    // Synchronous, so the record is listed on return, though its alert may not be on screen yet.
    // Calling this from the centre's own queue would deadlock.
    obDispatchSync(_dispatchQueue.get(), [this, notification] { _showPreparedNotification(notification); });
    return notification;
}

// The record is neither listed nor given a block yet, so a caller can hold it, and even cancel it,
// before it is shown.
Ref<UserNotification> UserNotificationCenter::prepareUserNotificationWithDialog(VIDialog* dialog) {
    Ref<VIUserNotification> form = VIDialogCopyUserNotification(dialog);
    return UserNotification::initWithDictionary_options_completionBlock(form ? form->dictionary() : OBDictionary(),
                                                                        form ? uint64_t(form->options()) : 0, nullptr);
}

void UserNotificationCenter::showPreparedNotification_withCompletionBlock(UserNotification* notification, CompletionBlock block) {
    if (!notification) return;
    Ref<UserNotification> held(notification);
    obDispatchAsync(_dispatchQueue.get(), [this, held, block = std::move(block)]() mutable {
        // Set before the cancel check: a record cancelled while only prepared had no block to call
        // then, and its block hears of the cancel now.
        held->setCompletionBlock(std::move(block));
        _showPreparedNotification(held);
    });
}

// Runs on the centre's queue. A record already cancelled is not listed and takes neither assertion
// nor dialog count.
void UserNotificationCenter::_showPreparedNotification(const Ref<UserNotification>& notification) {
    if (notification->isCanceled()) {
        _callCompletion(notification, UserNotificationCancelResponse);
        return;
    }
    _userNotifications.push_back(notification);
    // Only the step from 0 to 1 takes the assertion; a second alert finds size 2 and shares it.
    if (_userNotifications.size() == 1) Daemon::daemon()->takeKeepAliveAssertion(std::string(UserNotificationCenterKeepAliveAssertion));
    obDispatchAsync(obDispatchGetMainQueue(), [notification] {
        // Noted before the show, so a failed show finds a count to end. A later cancel posts its
        // main-queue step from the same queue as this one, so it runs after this block and finds
        // the count too.
        notification->noteDialogCounted();
        Daemon::daemon()->beginShowingDialog();
        if (notification->show()) return;
        // An alert the device cannot show would otherwise stay listed, keeping the daemon and its
        // dialog count for ever: it ends as cancelled.
        VSDebugLog(1, "UserNotificationCenter: Could not show user notification with %lu keys", (unsigned long)notification->notificationDictionary().size());
        UserNotificationCenter::defaultCenter()->_finishUserNotification_withResponseFlags(notification.get(), UserNotificationCancelResponse);
    });
}

void UserNotificationCenter::_finishUserNotification_withResponseFlags(UserNotification* notification, uint64_t responseFlags) {
    Ref<UserNotification> held(notification);
    obDispatchAsync(_dispatchQueue.get(), [this, held, responseFlags] {
        size_t before = _userNotifications.size();
        // The block is called only if the record was still listed, so an answer that arrives after
        // a cancel is not reported.
        if (_removeFromList(held.get())) {
            _callCompletion(held, responseFlags);
            obDispatchAsync(obDispatchGetMainQueue(), [held] { held->cancel(); });
        }
        // Done even for an unlisted record; the record's own flag decides whether a count is left
        // to end.
        _endDialogCount(held.get());
        _releaseKeepAliveIfEmptied(before);
    });
}

void UserNotificationCenter::updateUserNotification_withDialog(UserNotification* notification, VIDialog* dialog) {
    updateUserNotification_withUserNotification(notification, VIDialogCopyUserNotification(dialog).get());
}

void UserNotificationCenter::updateUserNotification_withUserNotification(UserNotification* notification, VIUserNotification* form) {
    // Without a form the alert keeps what it shows.
    if (form) updateUserNotification_withDictionary_options(notification, form->dictionary(), uint64_t(form->options()));
}

void UserNotificationCenter::updateUserNotification_withDictionary_options(UserNotification* notification, OBDictionary dictionary,
                                                                           uint64_t options) {
    if (!notification) return;
    Ref<UserNotification> held(notification);
    // A synchronous show has queued its main-queue step before it returns, so an update sent after
    // it runs behind that step and finds the alert.
    obDispatchAsync(obDispatchGetMainQueue(), [held, dictionary = std::move(dictionary), options]() mutable {
        held->updateWithDictionary_options(std::move(dictionary), options);
    });
}

void UserNotificationCenter::cancelUserNotification(UserNotification* notification) {
    if (notification) cancelUserNotifications({Ref<UserNotification>(notification)});
}

void UserNotificationCenter::cancelUserNotifications(const std::vector<Ref<UserNotification>>& notifications) {
    if (notifications.empty()) return;
    obDispatchAsync(_dispatchQueue.get(), [this, notifications] {
        size_t before = _userNotifications.size();
        for (const auto& notification : notifications) {
            // Marks unlisted records too, which is how a prepared one is stopped before its show.
            notification->markCanceled();
            _removeFromList(notification.get());
        }
        // Checked once after the loop: cancelling three listed alerts goes from 3 to 0 and
        // releases the assertion once.
        _releaseKeepAliveIfEmptied(before);
        obDispatchAsync(obDispatchGetMainQueue(), [notifications] {
            for (const auto& notification : notifications) {
                notification->cancel();
                // A cancelled alert leaves the screen: its dialog count ends with it.
                _endDialogCount(notification.get());
            }
        });
        // Called for each record, listed or not, without waiting for the alerts to leave the
        // screen.
        for (const auto& notification : notifications) _callCompletion(notification, UserNotificationCancelResponse);
    });
}

bool UserNotificationCenter::_removeFromList(UserNotification* notification) {
    auto found = std::find_if(_userNotifications.rbegin(), _userNotifications.rend(),
                              [notification](const Ref<UserNotification>& listed) { return listed.get() == notification; });
    if (found == _userNotifications.rend()) return false;
    // `base()` points one past the element a reverse iterator names, hence the `next`. With three
    // entries and a match on the last, it gives index 2. One entry goes per call, the newest match
    // first.
    _userNotifications.erase(std::next(found).base());
    return true;
}

void UserNotificationCenter::_releaseKeepAliveIfEmptied(size_t countBefore) {
    // A count of 0 before means no assertion was held, as when an unlisted record is cancelled, so
    // nothing is released.
    if (countBefore > 0 && _userNotifications.empty())
        Daemon::daemon()->releaseKeepAliveAssertion(std::string(UserNotificationCenterKeepAliveAssertion));
}

void UserNotificationCenter::_callCompletion(const Ref<UserNotification>& notification, uint64_t responseFlags) {
    UserNotification::CompletionBlock block = notification->completionBlock();
    if (!block) return;
    // Run on the record's queue and not the centre's, so a block may itself call the synchronous
    // show without deadlock.
    obDispatchAsync(notification->completionQueue(), [block, responseFlags] { block(responseFlags); });
}

// Reached from the centre's queue on a finish and from the main queue on a cancel; the locked flag
// lets only one of them end the count.
void UserNotificationCenter::_endDialogCount(UserNotification* notification) {
    if (notification->takeDialogCount()) Daemon::daemon()->endShowingDialog();
}

size_t UserNotificationCenter::userNotificationCountForTesting() {
    size_t count = 0;
    // Waits behind work already queued, so earlier shows and cancels are counted in.
    obDispatchSync(_dispatchQueue.get(), [&] { count = _userNotifications.size(); });
    return count;
}

void UserNotificationCenter::obRegister(OBRegistry& r) {
    r.def<UserNotificationCenter, OBObject>("UserNotificationCenter")
        .classMethod("defaultCenter", &UserNotificationCenter::defaultCenter)
        .exposed("cancelUserNotification:", &UserNotificationCenter::cancelUserNotification);
}
