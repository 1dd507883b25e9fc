/*
 * Declares the codes, user info keys and class that carry a sync failure from where it arises to
 * whoever reacts to it. The static constructors put extra facts into the user info under the keys
 * below, and the accessors read them back from there. Which reaction an error gets hangs on its
 * code, so the numbers matter as well as the names.
 */
#pragma once
// Every failure of the sync engine: an error of "VXCloudSyncErrorDomain" with a
// negative code, a short symbolic description and the transaction it concerns.
// The groups of codes (account, clamp, configuration, cancellation) decide the
// engine's default reaction.

#include "platform/core/OBError.h"

#include <string_view>

// A declaration is enough for this header; a source file that uses the transaction itself must
// include its header, as the one for this class does.
class VXCloudSyncTransaction;

// VXCloudSyncErrorHandler uses this same constant to build its lookup keys, so an error finds its
// generic handle only while both sides share the text.
inline constexpr std::string_view VXCloudSyncErrorDomain = "VXCloudSyncErrorDomain";
inline constexpr std::string_view VXCloudSyncPreviousStoreAccountKey = "VXCloudSyncPreviousStoreAccountKey";
inline constexpr std::string_view VXCloudSyncCurrentStoreAccountKey = "VXCloudSyncCurrentStoreAccountKey";
// Holds the wait as a double, and is absent when the wait is zero.
inline constexpr std::string_view VXCloudSyncRetrySecondsKey = "VXCloudSyncRetrySecondsKey";
// The service's status of an answer the engine does not act on.
inline constexpr std::string_view VXCloudSyncServiceStatusKey = "VXCloudSyncServiceStatusKey";

// The thousands mark the groups: -1xxx for accounts, -2xxx for clamps and switches, -3xxx for
// configuration, -4xxx for cancellation and -5xxx for the exchange with the service. Renumbering
// within the -2000s can change what isClampError answers.
enum VXCloudSyncErrorCode : int64_t {
    VXCloudSyncErrorUnknown = -1,
    VXCloudSyncErrorNoStoreAccount = -1001,
    VXCloudSyncErrorStoreAccountLoggedOut = -1002,
    VXCloudSyncErrorStoreAccountMismatch = -1003,
    VXCloudSyncErrorStoreAccountSessionExpired = -1004,
    VXCloudSyncErrorStoreAccountUserCancelledSignedIn = -1005,
    VXCloudSyncErrorStoreAccountUserEnteredWrongCredentials = -1006,
    VXCloudSyncErrorUnknownStoreAccount = -1007,
    VXCloudSyncErrorServerClamp = -2002,
    VXCloudSyncErrorUserClamp = -2003,
    VXCloudSyncErrorNetworkingBlocked = -2004,
    VXCloudSyncErrorKillSwitch = -2005,
    VXCloudSyncErrorDisabled = -2006,
    VXCloudSyncErrorMissingURL = -3001,
    VXCloudSyncErrorMissingDomain = -3002,
    VXCloudSyncErrorCancelled = -4001,
    VXCloudSyncErrorDelegateCancelled = -4002,
    // The service kept calling a set stale past the engine's re-sends.
    VXCloudSyncErrorConflict = -5001,
    // The service's answer breaks the exchange (more values than keys asked, a stale answer naming the version sent).
    VXCloudSyncErrorProtocol = -5002,
};

// The constructor is private, so an error comes from one of the static methods or from copy. This
// class changes no user info after construction; only the transaction can be replaced.
class VXCloudSyncError : public OBError {
public:
    static Ref<VXCloudSyncError> cloudSyncErrorWithCode_localizedDescription_transaction(int64_t code, std::string_view description,
                                                                                         VXCloudSyncTransaction* transaction);
    static Ref<VXCloudSyncError> unknownErrorWithTransaction(VXCloudSyncTransaction* t);
    // An unknown error for a service status the engine does not act on.
    static Ref<VXCloudSyncError> unknownErrorWithTransaction_status(VXCloudSyncTransaction* t, int64_t status);
    static Ref<VXCloudSyncError> noStoreAccountErrorWithTransaction(VXCloudSyncTransaction* t);
    static Ref<VXCloudSyncError> storeLoggedOutErrorWithPreviousStoreAccountText_transaction(const OBValue& previous, VXCloudSyncTransaction* t);
    static Ref<VXCloudSyncError> storeAccountMismatchErrorWithPreviousStoreAccountText_currentStoreAccontText_transaction(
        const OBValue& previous, const OBValue& current, VXCloudSyncTransaction* t);
    static Ref<VXCloudSyncError> storeAccountSessionExpiredWithTransaction(VXCloudSyncTransaction* t);
    static Ref<VXCloudSyncError> userCancelledSignInErrorWithTransaction(VXCloudSyncTransaction* t);
    static Ref<VXCloudSyncError> userEnteredWrongCredentialsErrorWithTransaction(VXCloudSyncTransaction* t);
    static Ref<VXCloudSyncError> unknownStoreAccountErrorWithTransaction(VXCloudSyncTransaction* t);
    static Ref<VXCloudSyncError> serverClampErrorWithTransaction_retrySeconds(VXCloudSyncTransaction* t, double retrySeconds);
    static Ref<VXCloudSyncError> userClampErrorWithTransaction_retrySeconds(VXCloudSyncTransaction* t, double retrySeconds);
    static Ref<VXCloudSyncError> networkingBlockedErrorWithTransaction(VXCloudSyncTransaction* t);
    static Ref<VXCloudSyncError> killSwitchErrorWithTransaction(VXCloudSyncTransaction* t);
    static Ref<VXCloudSyncError> cloudSyncDisabledErrorWithTransaction(VXCloudSyncTransaction* t);
    static Ref<VXCloudSyncError> transactionMissingURLErrorWithTransaction(VXCloudSyncTransaction* t);
    static Ref<VXCloudSyncError> transactionMissingDomainErrorWithTransaction(VXCloudSyncTransaction* t);
    static Ref<VXCloudSyncError> transactionCancelledErrorWithTransaction(VXCloudSyncTransaction* t);
    static Ref<VXCloudSyncError> delegateCancelledErrorWithTransaction(VXCloudSyncTransaction* t);
    static Ref<VXCloudSyncError> conflictErrorWithTransaction(VXCloudSyncTransaction* t);
    static Ref<VXCloudSyncError> protocolErrorWithTransaction(VXCloudSyncTransaction* t);

    // Borrowed: it stays valid while this error lives and setTransaction is not called. A caller
    // that keeps it longer needs its own reference.
    VXCloudSyncTransaction* transaction() const noexcept { return _transaction.get(); }
    void setTransaction(VXCloudSyncTransaction* transaction);
    // The same error with its transaction.
    Ref<VXCloudSyncError> copy() const;

    bool isAuthenticationError() const;
    // True for a part of the authentication errors, so test this one first where the two groups
    // are treated differently.
    bool isAccountsChangedError() const;
    bool isRecoverableError() const;
    bool isClampError() const;
    bool isTransactionMissingInformationError() const;
    bool isTransactionCancelledError() const;

    OBValue previousStoreAccountKey() const { return userInfo()[VXCloudSyncPreviousStoreAccountKey]; }
    // Of the constructors here, only the account mismatch one can fill this in; a logged-out error
    // carries at most the previous account.
    OBValue currentStoreAccountKey() const { return userInfo()[VXCloudSyncCurrentStoreAccountKey]; }
    // Meant for the server and user clamps, whose constructors take a wait. A networking-blocked
    // error counts as a clamp too but is built without one.
    double retrySeconds() const { return userInfo()[VXCloudSyncRetrySecondsKey].doubleValue(); }

    // "<VXCloudSyncError:0x…> "VXCloudSyncErrorServerClamp""
    std::string description() const override;

    static void obRegister(OBRegistry&);

private:
    // Does not add a description, so code that calls it directly must pass user info that already
    // has one.
    VXCloudSyncError(int64_t code, OBDictionary userInfo, VXCloudSyncTransaction* transaction);
    static Ref<VXCloudSyncError> makeWith(int64_t code, std::string_view description, OBDictionary extra, VXCloudSyncTransaction* t);

    // A strong reference: the error keeps its transaction alive, so a transaction that in turn
    // holds the error is not freed until one of them lets go.
    Ref<VXCloudSyncTransaction> _transaction;
};
