/*
 * Decides whether a transaction may start now, and if not, why and for how many seconds. The
 * setters record events as deadlines or timestamps, with 0 meaning unset;
 * canScheduleTransaction_error weighs them together with a hit count per kind of transaction.
 * Asking does not count as a hit: setTimestampForTransaction has to be called for that. Expired
 * entries are cleared when they are next checked, not by a timer.
 */
#include "app/library/cloudsync/VXCloudSyncClampsController.h"

#include "app/library/cloudsync/VXCloudSyncError.h"
#include "app/library/cloudsync/VXCloudSyncTransaction.h"
#include "platform/core/OBDate.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/dispatch/OBClock.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(VXCloudSyncClampsController);

double VXCloudSyncClampsController::now() { return OBClock::shared().now(); }

// The negated test also catches a value that is not a number, for which every comparison is false.
// So -5 gives 0, 30 stays 30 and 100000 becomes 86400.
double VXCloudSyncClampsController::clampedBackOff(double seconds) {
    if (!(seconds > 0)) return 0;
    return std::min(seconds, kMaximumBackOff);
}

// Only the number of keys counts, not which they are: two transactions of one type and processor
// class with three keys each share a limit, as in "1-FLCloudSyncProcessor-3" for a type value of
// 1. No keys and an empty list both count as 0.
std::string VXCloudSyncClampsController::keyForTransaction(VXCloudSyncTransaction* t) {
    Ref<OBObject> processor = t->processor();
    unsigned long keyCount = t->keys() ? (unsigned long)t->keys()->size() : 0;
    return obStringWithFormat("%d-%@-%lu", int(t->type()), processor ? obClassNameOf(processor.get()) : std::string("(null)"), keyCount);
}

// The first check that refuses supplies the error, so a networking block hides a back-off, and a
// back-off hides the rate limit. outError may be null when only the answer matters.
bool VXCloudSyncClampsController::canScheduleTransaction_error(VXCloudSyncTransaction* t, Ref<VXCloudSyncError>* outError) {
    auto fail = [&](Ref<VXCloudSyncError> e) {
        if (outError) *outError = std::move(e);
        return false;
    };
    // Read once, so that the deadline checks below and the retry seconds computed from them refer
    // to the same moment.
    double at = now();
    if (isNetworkingBlocked()) return fail(VXCloudSyncError::networkingBlockedErrorWithTransaction(t));
    if (_backOffUntil != 0) {
        // At the exact deadline the transaction is still refused, with 0 seconds left; only a
        // later moment lifts the back-off.
        if (at > _backOffUntil) {
            _backOffUntil = 0;
        } else {
            return fail(VXCloudSyncError::serverClampErrorWithTransaction_retrySeconds(t, _backOffUntil - at));
        }
    }
    if (_userCancelledSignInBackOffUntil != 0) {
        if (at > _userCancelledSignInBackOffUntil) {
            _userCancelledSignInBackOffUntil = 0;
        } else {
            return fail(VXCloudSyncError::userClampErrorWithTransaction_retrySeconds(t, _userCancelledSignInBackOffUntil - at));
        }
    }
    // An open account question has no known end, hence 0 retry seconds. The refusal lasts until
    // clearDSIDCheckTimestamp() or reset().
    if (_dsidCheckTimestamp != 0) return fail(VXCloudSyncError::userClampErrorWithTransaction_retrySeconds(t, 0));
    auto record = _transactionClamps.find(keyForTransaction(t));
    if (record == _transactionClamps.end()) return true;
    // The absolute value lets a record dated in the future, after the clock has been set back,
    // expire as well once it is more than a window away.
    double elapsed = std::fabs(at - record->second[kVXcloudSyncClampsControllerHitDictionaryDateKey].date().timeIntervalSinceReferenceDate());
    if (elapsed > kRateWindow) {
        _transactionClamps.erase(record);
        return true;
    }
    // With ten hits since 100.0, a request at 102.5 is refused with 0.5 seconds to wait; at 103.1
    // the record has been dropped above and the request passes.
    if (record->second[kVXCloudSyncClampsControllerHitDictionaryHitsKey].longLongValue() < kHitsPerWindow) return true;
    return fail(VXCloudSyncError::serverClampErrorWithTransaction_retrySeconds(t, kRateWindow - elapsed));
}

void VXCloudSyncClampsController::reset() {
    _transactionClamps.clear();
    _dsidCheckTimestamp = _authenticationNeededTimestamp = _userAcceptedSyncTimestamp = 0;
    _networkingBlockedUntil = _backOffUntil = _userCancelledSignInBackOffUntil = 0;
}

// The date is that of the first hit and later hits only raise the count, so the window is fixed
// and does not slide along with each request. An old record is not noticed here;
// canScheduleTransaction_error removes it.
void VXCloudSyncClampsController::setTimestampForTransaction(VXCloudSyncTransaction* t) {
    OBDictionary& record = _transactionClamps[keyForTransaction(t)];
    if (record.empty()) {
        record.set(std::string(kVXCloudSyncClampsControllerHitDictionaryHitsKey), OBValue(int64_t(1)));
        record.set(std::string(kVXcloudSyncClampsControllerHitDictionaryDateKey), OBValue(OBDate::withTimeIntervalSinceReferenceDate(now())));
        return;
    }
    int64_t hits = record[kVXCloudSyncClampsControllerHitDictionaryHitsKey].longLongValue();
    record.set(std::string(kVXCloudSyncClampsControllerHitDictionaryHitsKey), OBValue(hits + 1));
}

void VXCloudSyncClampsController::clearTimestampForTransaction(VXCloudSyncTransaction* t) { _transactionClamps.erase(keyForTransaction(t)); }

void VXCloudSyncClampsController::setDSIDCheckTimestamp() { _dsidCheckTimestamp = now(); }

void VXCloudSyncClampsController::setAuthenticationRequest() { _authenticationNeededTimestamp = now(); }

// A request at 50.0 and a check at 50.4 give true with about 0.6 seconds to wait; from 51.0 on the
// answer is false. The timestamp itself is left in place.
bool VXCloudSyncClampsController::hasAuthenticatedTooRecentlyForTransaction_error(VXCloudSyncTransaction* t, Ref<VXCloudSyncError>* outError) {
    if (_authenticationNeededTimestamp == 0) return false;
    double passed = now() - _authenticationNeededTimestamp;
    if (passed >= kAuthenticationTooRecent) return false;
    if (outError) *outError = VXCloudSyncError::userClampErrorWithTransaction_retrySeconds(t, kAuthenticationTooRecent - passed);
    return true;
}

void VXCloudSyncClampsController::setUserAcceptedSyncTimestamp() { _userAcceptedSyncTimestamp = now(); }

// The agreement still counts at exactly 60 seconds. After that it is forgotten, so later calls
// answer without reading the clock.
bool VXCloudSyncClampsController::hasUserRecentlyAcceptedSync() {
    if (_userAcceptedSyncTimestamp != 0 && now() - _userAcceptedSyncTimestamp <= kUserAcceptedSyncWindow) return true;
    _userAcceptedSyncTimestamp = 0;
    return false;
}

void VXCloudSyncClampsController::setUserCancelledSignIn() { _userCancelledSignInBackOffUntil = now() + kUserCancelledSignInPause; }

void VXCloudSyncClampsController::backOffForTimeInterval(double seconds) {
    // Taking the later deadline means a new order can lengthen a back-off but not shorten it: with
    // 500 in force, an order of 20 seconds at 450 gives 470 and 500 stays.
    _backOffUntil = std::max(_backOffUntil, now() + clampedBackOff(seconds));
}

void VXCloudSyncClampsController::setNetworkingBlocked() { _networkingBlockedUntil = now() + kNetworkingBlock; }

// Unlike the back-off above, the block ends at its exact deadline. Asking also clears an expired
// block, so this is not a const query.
bool VXCloudSyncClampsController::isNetworkingBlocked() {
    if (_networkingBlockedUntil == 0) return false;
    if (now() < _networkingBlockedUntil) return true;
    _networkingBlockedUntil = 0;
    return false;
}

// Shows the raw state without expiring anything, so a deadline that has already passed can still
// appear; unset times print as "(null)".
std::string VXCloudSyncClampsController::description() const {
    auto date = [](double t) { return t == 0 ? std::string("(null)") : OBValue(OBDate::withTimeIntervalSinceReferenceDate(t)).description(); };
    std::string out = obStringWithFormat("<%@: %p>\n  now: %@\n", obClassNameOf(this), (const void*)this, date(now()));
    for (const auto& [kind, record] : _transactionClamps) out += "  " + kind + ": " + OBValue(record).description() + "\n";
    out += "  dsidCheck: " + date(_dsidCheckTimestamp) + "\n  authenticationNeeded: " + date(_authenticationNeededTimestamp) +
           "\n  userAcceptedSync: " + date(_userAcceptedSyncTimestamp) + "\n  networkingBlockedUntil: " + date(_networkingBlockedUntil) +
           "\n  backOffUntil: " + date(_backOffUntil) + "\n  userCancelledSignInBackOffUntil: " + date(_userCancelledSignInBackOffUntil);
    return out;
}

void VXCloudSyncClampsController::obRegister(OBRegistry& r) {
    using C = VXCloudSyncClampsController;
    r.def<C, OBObject>("VXCloudSyncClampsController").factory([] { return Ref<OBObject>(VXCloudSyncClampsController::make()); })
        .exposed("reset", &C::reset)
        .exposed("isNetworkingBlocked", &C::isNetworkingBlocked);
}
