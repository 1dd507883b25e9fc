#pragma once
// Keeps the sync engine from hammering the service or the user: a rate limit
// per kind of transaction, the server's back-off, a long block of all
// networking when the service no longer supports the client, a day's pause
// after a cancelled sign-in, a block while an account question is open, and
// short windows remembering a recent authentication request and a recent
// agreement to sync. State lives in memory only; times are seconds on the
// dispatch clock (0: not set). Used on the sync controller's queue only.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <map>
#include <string>

class OBRegistry;
class VXCloudSyncError;
class VXCloudSyncTransaction;

inline constexpr std::string_view kVXCloudSyncClampsControllerHitDictionaryHitsKey = "kVXCloudSyncClampsControllerHitDictionaryHitsKey";
inline constexpr std::string_view kVXcloudSyncClampsControllerHitDictionaryDateKey = "kVXcloudSyncClampsControllerHitDictionaryDateKey";

class VXCloudSyncClampsController : public OBObject {
public:
    static Ref<VXCloudSyncClampsController> make() { return adopt(new VXCloudSyncClampsController()); }

    static constexpr double kRateWindow = 3.0;
    static constexpr int64_t kHitsPerWindow = 10;
    static constexpr double kUserAcceptedSyncWindow = 60.0;
    static constexpr double kAuthenticationTooRecent = 1.0;
    static constexpr double kUserCancelledSignInPause = 86400;
    static constexpr double kNetworkingBlock = 31536000;
    // The longest back-off a server can order: a day, so an absurd value cannot stop sync for ever.
    static constexpr double kMaximumBackOff = 86400;

    bool canScheduleTransaction_error(VXCloudSyncTransaction* transaction, Ref<VXCloudSyncError>* outError);
    void reset();

    void setTimestampForTransaction(VXCloudSyncTransaction* transaction);
    void clearTimestampForTransaction(VXCloudSyncTransaction* transaction);
    void setDSIDCheckTimestamp();
    void clearDSIDCheckTimestamp() { _dsidCheckTimestamp = 0; }
    bool hasDSIDCheck() const { return _dsidCheckTimestamp != 0; }
    void setAuthenticationRequest();
    void clearAuthenticationRequest() { _authenticationNeededTimestamp = 0; }
    bool hasAuthenticatedTooRecentlyForTransaction_error(VXCloudSyncTransaction* transaction, Ref<VXCloudSyncError>* outError);
    void setUserAcceptedSyncTimestamp();
    void clearUserAcceptedSyncTimestamp() { _userAcceptedSyncTimestamp = 0; }
    bool hasUserRecentlyAcceptedSync();
    void setUserCancelledSignIn();
    void clearUserCancelledSignIn() { _userCancelledSignInBackOffUntil = 0; }
    // Seconds are clamped to 0…kMaximumBackOff (not a number: 0).
    void backOffForTimeInterval(double seconds);
    void clearBackOff() { _backOffUntil = 0; }
    void setNetworkingBlocked();
    void clearNetworkingBlocked() { _networkingBlockedUntil = 0; }
    bool isNetworkingBlocked();

    // A server's retry seconds as the engine may act on them: at most kMaximumBackOff.
    static double clampedBackOff(double seconds);

    std::string description() const override;

    static void obRegister(OBRegistry&);

private:
    VXCloudSyncClampsController() = default;
    // "%d-%@-%lu": type, processor class, number of the transaction's own keys.
    static std::string keyForTransaction(VXCloudSyncTransaction* transaction);
    static double now();

    std::map<std::string, OBDictionary> _transactionClamps;
    double _dsidCheckTimestamp = 0;
    double _authenticationNeededTimestamp = 0;
    double _userAcceptedSyncTimestamp = 0;
    double _networkingBlockedUntil = 0;
    double _backOffUntil = 0;
    double _userCancelledSignInBackOffUntil = 0;
};
