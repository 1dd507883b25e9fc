/*
 * Builds the sync errors and sorts them into groups. The named constructors end in makeWith, which
 * adds the description to the user info and calls the private constructor; copy calls that
 * constructor directly, since its user info is already complete. The group tests look at nothing
 * but the code, so groups may overlap, and a new code has to be considered for each of them.
 */
#include "app/library/cloudsync/VXCloudSyncError.h"

#include "app/library/cloudsync/VXCloudSyncTransaction.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"

OB_REGISTERS(VXCloudSyncError);

// The domain is fixed here, so a caller chooses the code but cannot make an error of another
// domain.
VXCloudSyncError::VXCloudSyncError(int64_t code, OBDictionary userInfo, VXCloudSyncTransaction* transaction)
    : OBError(std::string(VXCloudSyncErrorDomain), code, std::move(userInfo)), _transaction(transaction) {}

// extra is taken by value, so adding the description does not touch a dictionary the caller still
// holds.
Ref<VXCloudSyncError> VXCloudSyncError::makeWith(int64_t code, std::string_view description, OBDictionary extra, VXCloudSyncTransaction* t) {
    extra.set(std::string(OBLocalizedDescriptionKey), OBValue(description));
    return adopt(new VXCloudSyncError(code, std::move(extra), t));
}

// The code is not checked against the enum. An unlisted one such as -9999 counts as recoverable
// and falls in no other group.
Ref<VXCloudSyncError> VXCloudSyncError::cloudSyncErrorWithCode_localizedDescription_transaction(int64_t code, std::string_view description,
                                                                                                VXCloudSyncTransaction* t) {
    return makeWith(code, description, {}, t);
}

// Defines one constructor for an error that carries nothing beyond its description, which is the
// name of the code. Code and Text are separate arguments, so a new line must keep the two in step.
#define VX_PLAIN_ERROR(Name, Code, Text) \
    Ref<VXCloudSyncError> VXCloudSyncError::Name(VXCloudSyncTransaction* t) { return makeWith(Code, Text, {}, t); }

VX_PLAIN_ERROR(unknownErrorWithTransaction, VXCloudSyncErrorUnknown, "VXCloudSyncErrorUnknown")
VX_PLAIN_ERROR(noStoreAccountErrorWithTransaction, VXCloudSyncErrorNoStoreAccount, "VXCloudSyncErrorNoStoreAccount")
VX_PLAIN_ERROR(storeAccountSessionExpiredWithTransaction, VXCloudSyncErrorStoreAccountSessionExpired, "VXCloudSyncErrorStoreAccountSessionExpired")
VX_PLAIN_ERROR(userCancelledSignInErrorWithTransaction, VXCloudSyncErrorStoreAccountUserCancelledSignedIn,
               "VXCloudSyncErrorStoreAccountUserCancelledSignedIn")
VX_PLAIN_ERROR(userEnteredWrongCredentialsErrorWithTransaction, VXCloudSyncErrorStoreAccountUserEnteredWrongCredentials,
               "VXCloudSyncErrorStoreAccountUserEnteredWrongCredentials")
VX_PLAIN_ERROR(unknownStoreAccountErrorWithTransaction, VXCloudSyncErrorUnknownStoreAccount, "VXCloudSyncErrorUnknownStoreAccount")
VX_PLAIN_ERROR(networkingBlockedErrorWithTransaction, VXCloudSyncErrorNetworkingBlocked, "VXCloudSyncErrorNetworkingBlocked")
VX_PLAIN_ERROR(killSwitchErrorWithTransaction, VXCloudSyncErrorKillSwitch, "VXCloudSyncErrorKillSwitch")
VX_PLAIN_ERROR(cloudSyncDisabledErrorWithTransaction, VXCloudSyncErrorDisabled, "VXCloudSyncErrorDisabled")
VX_PLAIN_ERROR(transactionMissingURLErrorWithTransaction, VXCloudSyncErrorMissingURL, "VXCloudSyncErrorMissingURL")
VX_PLAIN_ERROR(transactionMissingDomainErrorWithTransaction, VXCloudSyncErrorMissingDomain, "VXCloudSyncErrorMissingDomain")
VX_PLAIN_ERROR(transactionCancelledErrorWithTransaction, VXCloudSyncErrorCancelled, "VXCloudSyncErrorCancelled")
VX_PLAIN_ERROR(delegateCancelledErrorWithTransaction, VXCloudSyncErrorDelegateCancelled, "VXCloudSyncErrorDelegateCancelled")
VX_PLAIN_ERROR(conflictErrorWithTransaction, VXCloudSyncErrorConflict, "VXCloudSyncErrorConflict")
VX_PLAIN_ERROR(protocolErrorWithTransaction, VXCloudSyncErrorProtocol, "VXCloudSyncErrorProtocol")

#undef VX_PLAIN_ERROR

Ref<VXCloudSyncError> VXCloudSyncError::unknownErrorWithTransaction_status(VXCloudSyncTransaction* t, int64_t status) {
    // Code and description equal those of the plain unknown error, so only the user info tells the
    // two apart.
    return makeWith(VXCloudSyncErrorUnknown, "VXCloudSyncErrorUnknown", {{std::string(VXCloudSyncServiceStatusKey), OBValue(status)}}, t);
}

// A null previous account adds no key, so finding the key in the user info means that an account
// was given.
Ref<VXCloudSyncError> VXCloudSyncError::storeLoggedOutErrorWithPreviousStoreAccountText_transaction(const OBValue& previous,
                                                                                                    VXCloudSyncTransaction* t) {
    OBDictionary info;
    if (!previous.isNull()) info.set(std::string(VXCloudSyncPreviousStoreAccountKey), previous);
    return makeWith(VXCloudSyncErrorStoreAccountLoggedOut, "VXCloudSyncErrorStoreAccountLoggedOut", std::move(info), t);
}

// Each account is added on its own: with a null previous and a known current account, the user
// info holds just the current key.
Ref<VXCloudSyncError> VXCloudSyncError::storeAccountMismatchErrorWithPreviousStoreAccountText_currentStoreAccontText_transaction(
    const OBValue& previous, const OBValue& current, VXCloudSyncTransaction* t) {
    OBDictionary info;
    if (!previous.isNull()) info.set(std::string(VXCloudSyncPreviousStoreAccountKey), previous);
    if (!current.isNull()) info.set(std::string(VXCloudSyncCurrentStoreAccountKey), current);
    return makeWith(VXCloudSyncErrorStoreAccountMismatch, "VXCloudSyncErrorStoreAccountMismatch", std::move(info), t);
}

namespace {

// Exactly zero means that no wait is known and adds no key, while 30 is stored as 30.0. Other
// numbers, negative ones included, are stored as they come.
OBDictionary retryInfo(double seconds) {
    OBDictionary info;
    if (seconds != 0) info.set(std::string(VXCloudSyncRetrySecondsKey), OBValue(seconds));
    return info;
}

}  // namespace

Ref<VXCloudSyncError> VXCloudSyncError::serverClampErrorWithTransaction_retrySeconds(VXCloudSyncTransaction* t, double retrySeconds) {
    return makeWith(VXCloudSyncErrorServerClamp, "VXCloudSyncErrorServerClamp", retryInfo(retrySeconds), t);
}

// Differs from the server clamp in code and description, -2003 against -2002; isClampError accepts
// both.
Ref<VXCloudSyncError> VXCloudSyncError::userClampErrorWithTransaction_retrySeconds(VXCloudSyncTransaction* t, double retrySeconds) {
    return makeWith(VXCloudSyncErrorUserClamp, "VXCloudSyncErrorUserClamp", retryInfo(retrySeconds), t);
}

// Changes the link in place, so every holder of this error sees the new transaction. Make a copy
// first where the old link still matters.
void VXCloudSyncError::setTransaction(VXCloudSyncTransaction* transaction) { _transaction = transaction; }

// The result is a separate object, so a later setTransaction on either one leaves the other alone;
// both refer to the same transaction until then.
Ref<VXCloudSyncError> VXCloudSyncError::copy() const { return adopt(new VXCloudSyncError(code(), userInfo(), _transaction.get())); }

// Covers -1001 to -1004 and -1007. The sign-in outcomes, cancelled (-1005) and wrong credentials
// (-1006), are left out here and listed as not recoverable below.
bool VXCloudSyncError::isAuthenticationError() const {
    switch (code()) {
        case VXCloudSyncErrorNoStoreAccount:
        case VXCloudSyncErrorStoreAccountLoggedOut:
        case VXCloudSyncErrorStoreAccountMismatch:
        case VXCloudSyncErrorStoreAccountSessionExpired:
        case VXCloudSyncErrorUnknownStoreAccount: return true;
        default: return false;
    }
}

// A narrower group than isAuthenticationError: logged out (-1002) and session expired (-1004)
// belong to that one but not to this.
bool VXCloudSyncError::isAccountsChangedError() const {
    int64_t c = code();
    return c == VXCloudSyncErrorNoStoreAccount || c == VXCloudSyncErrorStoreAccountMismatch || c == VXCloudSyncErrorUnknownStoreAccount;
}

// Names the codes that end the matter and lets the rest through, so a new code is recoverable
// unless it is added here. Disabled (-2006) is recoverable, while the kill switch (-2005) is not.
bool VXCloudSyncError::isRecoverableError() const {
    switch (code()) {
        case VXCloudSyncErrorStoreAccountUserCancelledSignedIn:
        case VXCloudSyncErrorStoreAccountUserEnteredWrongCredentials:
        case VXCloudSyncErrorKillSwitch:
        case VXCloudSyncErrorCancelled:
        case VXCloudSyncErrorDelegateCancelled: return false;
        default: return true;
    }
}

// Tests a range, not names: -2002, -2003 and -2004 pass, -2005 and -2006 do not. A new code
// numbered inside the range becomes a clamp error without a change here.
bool VXCloudSyncError::isClampError() const { return code() >= -2004 && code() <= -2001; }

// Both codes are also recoverable, through the default of isRecoverableError.
bool VXCloudSyncError::isTransactionMissingInformationError() const {
    return code() == VXCloudSyncErrorMissingURL || code() == VXCloudSyncErrorMissingDomain;
}

// Covers both sources of a cancellation, the transaction and the delegate; isRecoverableError
// refuses both codes.
bool VXCloudSyncError::isTransactionCancelledError() const {
    return code() == VXCloudSyncErrorCancelled || code() == VXCloudSyncErrorDelegateCancelled;
}

// The address tells apart two errors of the same code, such as an error and its copy.
std::string VXCloudSyncError::description() const {
    return obStringWithFormat("<%@:%p> ", obClassNameOf(this), (const void*)this) + "\"" + localizedDescription() + "\"";
}

void VXCloudSyncError::obRegister(OBRegistry& r) {
    using C = VXCloudSyncError;
    r.def<C, OBError>("VXCloudSyncError")
        .factory(nullptr)
        .exposed("isAuthenticationError", &C::isAuthenticationError)
        .exposed("isRecoverableError", &C::isRecoverableError)
        .exposed("retrySeconds", &C::retrySeconds);
}
