/*
 * Answers three client messages about an account's fingerprint-protected elliptic-curve key in the
 * secure hardware: attest it, give its public key, and sign with it. A message handler reads its
 * arguments and passes a closure to answer, which calls the shared instance once the client counts
 * as entitled and the second generation is in use. The public methods run an underscore method on
 * a queue and wait a bounded time for it. Work that replaces a key goes through one serial queue,
 * so two requests cannot delete and create keys at the same moment. Results travel as optional
 * data plus an error, and neither of the two means that no answer came in time.
 */
#include "vendord/accounts/biometric/DaemonBiometricKeychain.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/frameworks/storefw/VIBiometricStore.h"
#include "platform/frameworks/storefw/VIDialog.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"
#include "platform/frameworks/tradewell/VSWyreServer.h"
#include "platform/system/PSLockState.h"
#include "platform/system/keychain/PSLocalAuthenticationContext.h"
#include "platform/system/keychain/Vaultry.h"
#include "platform/system/keychain/VaultryAccessControl.h"
#include "platform/system/keychain/VaultryConstants.h"
#include "platform/system/keychain/VaultryKey.h"
#include "vendord/accounts/DaemonBiometricStore.h"

#include <memory>
#include <mutex>

OB_REGISTERS(DaemonBiometricKeychain);

namespace {

// Serves both as the log prefix and as the name observeWyreServer looks the class up by, so it
// must stay equal to the name given in obRegister.
constexpr std::string_view kClassName = "DaemonBiometricKeychain";

std::string k(std::string_view s) { return std::string(s); }
std::string labelFor(int64_t dsid) { return VIBiometricStore::keychainLabelForAccountID(dsid); }

// The status is left out when a keychain call reported success but delivered no usable key. The
// error then still carries the keychain code, without a misleading status of success in its user
// info.
Ref<OBError> keychainError(std::optional<int> status = std::nullopt) {
    OBDictionary info;
    if (status) info.set(k(VSErrorKeychainStatusCodeKey), OBValue(int64_t(*status)));
    return OBError::make(std::string(VSErrorDomain), DaemonBiometricKeychain::kErrorKeychain, info);
}

// Domain, code and stored status must all match. This is the one failure that lets the public key
// path create a key; any other keychain error, for example a refused parameter, goes back to the
// client and leaves the existing key alone.
bool isKeyNotFound(const OBError* error) {
    return error && error->domain() == VSErrorDomain && error->code() == DaemonBiometricKeychain::kErrorKeychain &&
           error->userInfo()[VSErrorKeychainStatusCodeKey].longLongValue() == kVaultryStatusItemNotFound;
}

// Looks at the token's own error domain, so it never matches an error built by keychainError.
// Attestation and signing both react to it by replacing the key.
bool isKeyUnusable(const OBError* error) {
    return error && error->domain() == VaultryTokenErrorDomain && error->code() == kVaultryTokenErrorKeyUnusable;
}

// Usable while unlocked, only after a match of any enrolled finger.
Ref<VaultryAccessControl> accessControl(Ref<OBError>* outError) {
    // Key creation and the evaluation before signing both use these flags, so the user is asked
    // for the same condition the key was made with. Change them here for both, not in one caller.
    return VaultryAccessControlCreateWithFlags(kVaultryAttrAccessibleWhenUnlocked,
                                               kVaultryAccessControlPrivateKeyUsage | kVaultryAccessControlBiometryAny, outError);
}

// Always writes the status. An empty query, which is what the query builder returns for an empty
// label, becomes a parameter error without a keychain search. Callers must check the status and
// the key, because a successful search can still yield no object of the key type.
Ref<VaultryKey> copyPrivateKey(const OBDictionary& query, int* status) {
    OBValue result;
    *status = query.empty() ? kVaultryStatusParameter : VaultryCopyMatching(query, &result);
    return result.objectAs<VaultryKey>();
}

// What a worker hands its waiting caller; it outlives the caller, so late work is dropped harmlessly.
struct Outcome {
    // Guards data and error, since after a timeout the worker may write them while the caller
    // reads. Both being empty is the mark for unfinished work, so work that ends with neither is
    // reported as a timeout too.
    std::mutex lock;
    std::optional<OBData> data;
    Ref<OBError> error;
    Ref<OBDispatchSemaphore> done = obDispatchSemaphoreCreate(0);
};

using Work = std::function<std::optional<OBData>(Ref<OBError>*)>;

// Runs the work on the queue and waits for it; a wait that runs out logs and answers nothing, with no error.
std::optional<OBData> waitForWork(OBDispatchQueue* queue, double seconds, Work work, Ref<OBError>* outError,
                                  const char* timeoutLine, int64_t dsid) {
    // Shared by the caller and the queued block. With a local on the caller's stack, a worker
    // finishing after the timeout would write into a frame that is gone.
    auto outcome = std::make_shared<Outcome>();
    obDispatchAsync(queue, [outcome, work = std::move(work)] {
        Ref<OBError> error;
        std::optional<OBData> data = work(&error);
        {
            // The inner scope releases the lock before the signal, so the woken caller does not
            // run straight into a mutex the worker still holds.
            std::lock_guard guard(outcome->lock);
            outcome->data = std::move(data);
            outcome->error = error;
        }
        obDispatchSemaphoreSignal(outcome->done.get());
    });
    obDispatchSemaphoreWait(outcome->done.get(), obDispatchTimeAfterSeconds(seconds));
    std::lock_guard guard(outcome->lock);
    // Tests the outcome, not the result of the wait: work that finishes just after the deadline
    // but before the lock is taken still counts. On a real timeout outError is left untouched, so
    // callers must pass in an error that starts out null.
    if (!outcome->data && !outcome->error) {
        VSDebugLog(1, timeoutLine, kClassName, (long long)dsid);
        return std::nullopt;
    }
    if (outError) *outError = outcome->error;
    return outcome->data;
}

std::string localized(std::string_view key) {
    return OBBundle::bundleForClass(obClassOf<VIDialog>())->localizedStringForKey(key, {}, "Plateo");
}

}  // namespace

// Serial on purpose: every step that deletes and creates a key here is queued on it. The reference
// is leaked because the shared instance that uses the queue is never destroyed.
DaemonBiometricKeychain::DaemonBiometricKeychain()
    : _dispatchQueue(obDispatchQueueCreate("com.orivane.vendord.DaemonBiometricKeychain", OBDispatchQueueSerial).leak()) {}

DaemonBiometricKeychain* DaemonBiometricKeychain::sharedInstance() {
    // The static is initialised once even when several threads arrive together, and the leaked
    // reference keeps the object alive until the process ends.
    static DaemonBiometricKeychain* shared = adopt(new DaemonBiometricKeychain()).leak();
    return shared;
}

OBDictionary DaemonBiometricKeychain::_queryForPrivateKeyWithLabel_prompt(const std::string& label,
                                                                          const std::optional<std::string>& prompt) {
    // An empty dictionary is the failure signal. Searching without a label could match another
    // account's key, as the label is the only attribute here that tells accounts apart.
    if (label.empty()) {
        VSDebugLog(1, "%@: Query dictionary failed with no label", kClassName);
        return {};
    }
    OBDictionary query{{k(kVaultryAttrTokenID), OBValue(kVaultryAttrTokenIDSecureHardware)},
                       {k(kVaultryClass), OBValue(kVaultryClassKey)},
                       {k(kVaultryAttrKeyClass), OBValue(kVaultryAttrKeyClassPrivate)},
                       {k(kVaultryReturnRef), OBValue(true)},
                       {k(kVaultryAttrLabel), OBValue(label)}};
    if (prompt) query.set(k(kVaultryUseOperationPrompt), OBValue(*prompt));
    return query;
}

// Any state other than unlocked counts as locked. The public key path asks this before creating a
// key, because generation starts by deleting what is stored under the label.
bool DaemonBiometricKeychain::_isDeviceUnlocked() {
    if (PSLockState::current() == PSDeviceLockStateUnlocked) return true;
    VSDebugLog(1, "%@: Device is locked", kClassName);
    return false;
}

// --- Attestation -------------------------------------------------------------------

std::optional<OBData> DaemonBiometricKeychain::createAttestationDataForAccountIdentifier_error(int64_t dsid, Ref<OBError>* outError) {
    // Holds a reference for the queued block, which may run on after the wait has expired and this
    // call has returned.
    Ref<DaemonBiometricKeychain> self(this);
    return waitForWork(
        _dispatchQueue, kAttestationWait,
        [self, dsid](Ref<OBError>* error) {
            std::optional<OBData> data = self->_createAttestationDataForAccountIdentifier_error(dsid, error);
            // Only an unusable key is replaced here. An account that has no key yet gets the
            // keychain error back, so a client must ask for the public key first to have one made.
            if (!data && isKeyUnusable(error->get())) {
                Ref<OBError> generationError;
                // Called directly, since this block already runs on the serial queue; queueing it
                // there and waiting would block the queue on itself. After a successful
                // replacement attestation is tried once more, and that second result is final, so
                // there is no loop.
                if (self->_generateKeychainTokensForAccountIdentifier_error(dsid, &generationError)) {
                    *error = nullptr;
                    return self->_createAttestationDataForAccountIdentifier_error(dsid, error);
                }
                if (generationError) {
                    *error = generationError;
                    VSDebugLog(1, "%@: Create attestation data failed for DSID:%lld, error: %@", kClassName, (long long)dsid, generationError);
                } else {
                    VSDebugLog(1, "%@: Create attestation data failed for DSID: %lld", kClassName, (long long)dsid);
                }
            }
            return data;
        },
        outError, "%@: Create attestation data timed out for DSID: %lld", dsid);
}

std::optional<OBData> DaemonBiometricKeychain::_createAttestationDataForAccountIdentifier_error(int64_t dsid, Ref<OBError>* outError) {
    int status = 0;
    Ref<VaultryKey> key = copyPrivateKey(_queryForPrivateKeyWithLabel_prompt(labelFor(dsid), std::nullopt), &status);
    if (status != kVaultryStatusSuccess || !key) {
        *outError = status != kVaultryStatusSuccess ? keychainError(status) : keychainError();
        VSDebugLog(1, "%@: Key copy failed while attesting for DSID: %lld, status: %ld", kClassName, (long long)dsid, (long)status);
        return std::nullopt;
    }
    Ref<OBError> error;
    Ref<VaultryKey> attestationKey = VaultryKeyCopyAttestationKey(1, &error);
    // Either a missing key or a set error counts as failure. The error is passed on unchanged, in
    // its own domain, because the caller has to recognise an unusable key by it.
    if (!attestationKey || error) {
        VSDebugLog(1, "%@: Attesting key copy failed for DSID: %lld, error: %@", kClassName, (long long)dsid, error);
        *outError = error;
        return std::nullopt;
    }
    std::optional<OBData> attestation = VaultryKeyCreateAttestation(attestationKey.get(), key.get(), &error);
    if (!attestation || error) {
        VSDebugLog(1, "%@: Attestation generation failed for DSID: %lld, error: %@", kClassName, (long long)dsid, error);
        *outError = error;
        return std::nullopt;
    }
    VSDebugLog(3, "%@: Attestation generated for DSID: %lld", kClassName, (long long)dsid);
    return attestation;
}

// --- Public key ----------------------------------------------------------------------

std::optional<OBData> DaemonBiometricKeychain::publicKeyDataForAccountIdentifier_error(int64_t dsid, Ref<OBError>* outError) {
    // The work below runs on the global queue because it may in turn wait for the serial queue.
    // Placed on the serial queue itself, it would wait for a block that cannot start before it
    // ends, until the regeneration wait ran out.
    Ref<DaemonBiometricKeychain> self(this);
    return waitForWork(
        obDispatchGetGlobalQueue(), kPublicKeyWait,
        [self, dsid](Ref<OBError>* error) { return self->_publicKeyDataForAccountIdentifier_error(dsid, error); }, outError,
        "%@: Public key data copy timed out for DSID: %lld", dsid);
}

std::optional<OBData> DaemonBiometricKeychain::_publicKeyDataForAccountIdentifier_error(int64_t dsid, Ref<OBError>* outError) {
    std::optional<OBData> data = _copyPublicKeyDataForAccountIdentifier_error(dsid, outError);
    // A locked device stops here with the first error kept. For account 809 without a key, the
    // copy gives status -25300, the lock check fails, no key is made, and the client sees code 147
    // with -25300 inside.
    if (!data && isKeyNotFound(outError->get()) && _isDeviceUnlocked()) {
        VSDebugLog(1, "%@: Public key copy failed for DSID: %lld, generating new keypair", kClassName, (long long)dsid);
        *outError = nullptr;
        return _regenerateKeychainTokensForAccountIdentifier_error(dsid, outError);
    }
    return data;
}

std::optional<OBData> DaemonBiometricKeychain::_copyPublicKeyDataForAccountIdentifier_error(int64_t dsid, Ref<OBError>* outError) {
    VSDebugLog(3, "%@: Public key data query [BEGIN] for DSID: %lld", kClassName, (long long)dsid);
    int status = 0;
    Ref<VaultryKey> key = copyPrivateKey(_queryForPrivateKeyWithLabel_prompt(labelFor(dsid), std::nullopt), &status);
    VSDebugLog(3, "%@: Public key data query [COMPLETE] for DSID: %lld", kClassName, (long long)dsid);
    if (status != kVaultryStatusSuccess || !key) {
        *outError = status != kVaultryStatusSuccess ? keychainError(status) : keychainError();
        VSDebugLog(1, "%@: Key copy failed for DSID: %lld, status: %ld", kClassName, (long long)dsid, (long)status);
        return std::nullopt;
    }
    // The search returns a reference to the private key, whose bits stay in the secure hardware;
    // the public half is derived from that reference and exported.
    Ref<VaultryKey> publicKey = VaultryKeyCopyPublicKey(key.get());
    if (!publicKey) {
        *outError = keychainError();
        VSDebugLog(1, "%@: Public key copy failed for DSID: %lld", kClassName, (long long)dsid);
        return std::nullopt;
    }
    Ref<OBError> error;
    // For the 256-bit curve the exported form is an uncompressed point of 65 bytes: one prefix
    // byte and two coordinates of 32 bytes each.
    std::optional<OBData> data = VaultryKeyCopyExternalRepresentation(publicKey.get(), &error);
    if (error || !data) {
        *outError = error ? error : keychainError();
        VSDebugLog(1, "%@: Public key data copy failed for DSID: %lld, error: %@", kClassName, (long long)dsid, error);
        return std::nullopt;
    }
    VSDebugLog(3, "%@: Public key data copied for DSID: %lld", kClassName, (long long)dsid);
    return data;
}

std::optional<OBData> DaemonBiometricKeychain::_regenerateKeychainTokensForAccountIdentifier_error(int64_t dsid, Ref<OBError>* outError) {
    Ref<DaemonBiometricKeychain> self(this);
    return waitForWork(
        _dispatchQueue, kRegenerationWait,
        [self, dsid](Ref<OBError>* error) -> std::optional<OBData> {
            // Looks again now that the serial queue is held. If two requests for account 808 both
            // miss, both queue up; the first makes the key, and the second finds it here and
            // returns the same public key. Without this check the second would delete the key
            // whose public half the first client was just given.
            std::optional<OBData> data = self->_copyPublicKeyDataForAccountIdentifier_error(dsid, error);
            if (data) {
                VSDebugLog(3, "%@: Regenerate keychain tokens found public key without regeneration for DSID: %lld", kClassName,
                           (long long)dsid);
                *error = nullptr;
                return data;
            }
            // The lock state may have changed while the block stood in the queue, so it is checked
            // again right before the key is replaced. Returning without touching the error lets
            // the copy's own failure reach the client.
            if (!isKeyNotFound(error->get()) || !_isDeviceUnlocked()) return std::nullopt;
            Ref<OBError> generationError;
            self->_generateKeychainTokensForAccountIdentifier_error(dsid, &generationError);
            if (generationError) {
                VSDebugLog(1, "%@: Regenerate keychain tokens error for DSID: %lld, error: %@", kClassName, (long long)dsid,
                           generationError);
                *error = generationError;
                return std::nullopt;
            }
            *error = nullptr;
            data = self->_copyPublicKeyDataForAccountIdentifier_error(dsid, error);
            if (!data)
                VSDebugLog(1, "%@: Public key copy for regenerate keychain tokens tails for DSID: %lld", kClassName, (long long)dsid);
            return data;
        },
        outError, "%@: Regenerate keychain tokens timed out for DSID: %lld", dsid);
}

bool DaemonBiometricKeychain::_generateKeychainTokensForAccountIdentifier_error(int64_t dsid, Ref<OBError>* outError) {
    Ref<OBError> error;
    // The old key goes first, so that one label never leads to two keys. A key that was not there
    // counts as deleted; any other failure stops here, before a new key is made beside the old
    // one.
    if (!_deleteKeychainTokensForAccountIdentifier_error(dsid, &error) && error) {
        VSDebugLog(1, "%@: Keypair generation failed with no reset for DSID: %lld, error: %@", kClassName, (long long)dsid,
                   error->localizedDescription());
        *outError = error;
        return false;
    }
    Ref<VaultryAccessControl> control = accessControl(&error);
    if (!control) {
        VSDebugLog(1, "%@: Access control creation failed for DSID: %lld, error: %@", kClassName, (long long)dsid, error);
        *outError = error;
        return false;
    }
    // Permanent puts the key into the keychain, and the label is the one the query searches for.
    // Without either, generation would succeed but the next lookup would not find the key.
    OBDictionary privateAttrs{{k(kVaultryAttrIsPermanent), OBValue(true)},
                              {k(kVaultryAttrLabel), OBValue(labelFor(dsid))},
                              {k(kVaultryAttrAccessControl), OBValue(control)}};
    Ref<VaultryKey> key = VaultryKeyCreateRandomKey({{k(kVaultryAttrKeyType), OBValue(kVaultryAttrKeyTypeECSECPrimeRandom)},
                                                     {k(kVaultryAttrKeySizeInBits), OBValue(int64_t(256))},
                                                     {k(kVaultryAttrTokenID), OBValue(kVaultryAttrTokenIDSecureHardware)},
                                                     {k(kVaultryPrivateKeyAttrs), OBValue(std::move(privateAttrs))}},
                                                    &error);
    if (!key) {
        // The creation error is reduced to its code and wrapped as a keychain error, with the I/O
        // status standing in when no error was given. Its original domain is lost, so
        // isKeyUnusable does not match it later.
        int64_t status = error ? error->code() : kVaultryStatusIO;
        *outError = keychainError(int(status));
        VSDebugLog(1, "%@: Keypair generation failed for DSID: %lld, status: %ld", kClassName, (long long)dsid, (long)status);
        return false;
    }
    VSDebugLog(3, "%@: Keypair generated for DSID: %lld", kClassName, (long long)dsid);
    return true;
}

bool DaemonBiometricKeychain::_deleteKeychainTokensForAccountIdentifier_error(int64_t dsid, Ref<OBError>* outError) {
    OBDictionary query = _queryForPrivateKeyWithLabel_prompt(labelFor(dsid), std::nullopt);
    // A delete hands no reference back, so the request for one is taken out of the shared query.
    query.erase(kVaultryReturnRef);
    int status = VaultryDelete(query);
    bool ok = true;
    if (status == kVaultryStatusSuccess) {
        VSDebugLog(3, "%@: Keychain reset for DSID: %lld", kClassName, (long long)dsid);
    } else if (status == kVaultryStatusItemNotFound) {
        VSDebugLog(3, "%@: Key not found while resetting keychain for DSID: %lld", kClassName, (long long)dsid);
    } else {
        *outError = keychainError(status);
        VSDebugLog(1, "%@: Keychain reset failed for DSID: %lld, status: %ld", kClassName, (long long)dsid, (long)status);
        ok = false;
    }
    // Runs whatever the keychain answered: the stored token is dropped together with the key, even
    // when the key's deletion failed.
    DaemonBiometricStore::make()->deletePrintkeyTokenForAccountIdentifier(OBValue(dsid));
    return ok;
}

// --- Signing -------------------------------------------------------------------------

std::optional<OBData> DaemonBiometricKeychain::signData_withPrompt_forAccountIdentifier_error(const OBData& data,
                                                                                              const std::optional<std::string>& prompt,
                                                                                              int64_t dsid, Ref<OBError>* outError) {
    Ref<DaemonBiometricKeychain> self(this);
    // Signing waits for the user's finger, so it stays off the serial queue and does not hold up
    // key work for other accounts. Data and prompt are captured by value, because the block can
    // outlive the references passed in.
    return waitForWork(
        obDispatchGetGlobalQueue(), kSignatureWait,
        [self, data, prompt, dsid](Ref<OBError>* error) {
            return self->_signData_withPrompt_forAccountIdentifier_error(data, prompt, dsid, error);
        },
        outError, "%@: Sign data timed out for DSID: %lld", dsid);
}

std::optional<OBData> DaemonBiometricKeychain::_signData_withPrompt_forAccountIdentifier_error(const OBData& data,
                                                                                               const std::optional<std::string>& prompt,
                                                                                               int64_t dsid, Ref<OBError>* outError) {
    Ref<OBError> error;
    Ref<VaultryAccessControl> control = accessControl(&error);
    if (!control) {
        VSDebugLog(1, "%@: Access control creation failed for DSID: %lld, error: %@", kClassName, (long long)dsid, error);
        *outError = error;
        return std::nullopt;
    }
    // The client's prompt goes in under "2" and the localized button text under "1". The prompt is
    // given to the evaluation, not to the key query below, which is built without one.
    OBDictionary options{{"1024", OBValue(false)}, {"1011", OBValue(true)}, {"1003", OBValue(5)},
                         {"1", OBValue(localized("BIO_USE_PASSWORD"))}};
    if (prompt) options.set("2", OBValue(*prompt));
    // The class is found by name at run time, so it may be absent; that ends as an ordinary error
    // instead of a call on null.
    OBClass* cls = obClassNamed("PSLocalAuthenticationContext");
    Ref<PSLocalAuthenticationContext> context = cls ? obCast<PSLocalAuthenticationContext>(cls->makeInstance()) : nullptr;
    if (!context) {
        *outError = VSError(VSErrorUnknown, "Local authentication is not available");
        return std::nullopt;
    }
    bool evaluated = false;
    Ref<OBError> evaluationError;
    // The reply writes to locals by reference and they are read right after the call, so this code
    // relies on the reply having run before the call returns.
    context->evaluateAccessControl_operation_options_reply(control.get(), PSLocalAuthenticationOperationUseKeySign, options,
                                                           [&](bool success, Ref<OBError> e) {
                                                               evaluated = success && !e;
                                                               evaluationError = e;
                                                           });
    // A cancelled or failed fingerprint leaves here, ahead of the regeneration step further down.
    // The client gets the service's error and the key stays, so the next public key request
    // returns the same bytes.
    if (!evaluated) {
        VSDebugLog(1, "%@: Access control evaluation failed for DSID: %lld, error: %@", kClassName, (long long)dsid, evaluationError);
        *outError = evaluationError;
        return std::nullopt;
    }
    OBDictionary query = _queryForPrivateKeyWithLabel_prompt(labelFor(dsid), std::nullopt);
    query.erase(kVaultryAttrTokenID);
    // Ties the key lookup to the context that has just passed evaluation, so the signature is made
    // under that match.
    query.set(k(kVaultryUseAuthenticationContext), OBValue(context));
    int status = 0;
    Ref<VaultryKey> key = copyPrivateKey(query, &status);
    std::optional<OBData> signature;
    if (status != kVaultryStatusSuccess || !key) {
        error = status != kVaultryStatusSuccess ? keychainError(status) : keychainError();
        VSDebugLog(1, "%@: Key copy failed while signing for DSID: %lld, status: %ld", kClassName, (long long)dsid, (long)status);
    } else {
        // This algorithm hashes the message itself, so the raw bytes are passed in. Handing it a
        // digest would sign the hash of that digest, and a check against the original text, such
        // as "buy 42", would fail.
        signature = VaultryKeyCreateSignature(key.get(), kVaultryKeyAlgorithmECDSASignatureMessageX962SHA256, data, &error);
        if (!signature)
            VSDebugLog(1, "%@: Sign data failed for DSID: %lld, error: %@", kClassName, (long long)dsid, error);
        else
            VSDebugLog(3, "%@: Signed data for DSID: %lld", kClassName, (long long)dsid);
    }
    // Reached with a token or authentication error after a successful match, which means that the
    // key itself no longer works. A failed lookup carries the VSErrorDomain instead and is
    // returned as it is, without replacing anything.
    if (!signature && error && (isKeyUnusable(error.get()) || error->domain() == PSLocalAuthenticationErrorDomain)) {
        VSDebugLog(1, "%@: Attempting key regeneration for fatal signing error for DSID: %lld, error: %@", kClassName, (long long)dsid, error);
        Ref<DaemonBiometricKeychain> self(this);
        // Queued without waiting, so the client's reply is not delayed by key generation. The new
        // pair has a different public key, which is why this request ends in the fatal signing
        // error below and is not retried with the new key.
        obDispatchAsync(_dispatchQueue, [self, dsid] {
            Ref<OBError> e;
            if (!self->_generateKeychainTokensForAccountIdentifier_error(dsid, &e))
                VSDebugLog(1, "%@: Key regeneration failed for fatal signing error for DSID: %lld, error: %@", kClassName, (long long)dsid, e);
        });
        error = OBError::make(std::string(VSErrorDomain), kErrorFatalSigning,
                              OBDictionary{{k(VSErrorBiometricStatusCodeKey), OBValue(kFatalSigningStatus)}});
    }
    *outError = signature ? nullptr : error;
    return signature;
}

// --- Messages --------------------------------------------------------------------------

namespace {

using Request = std::function<std::optional<OBData>(DaemonBiometricKeychain*, Ref<OBError>*)>;

// The frame, the first-generation refusal and the reply: data under "0", the error under "1"; a request that
// outlived its wait answers VSErrorDomain 100, so the client never takes it for a success.
void answer(VSWyreMessage* message, VSWyreChannel* connection, const char* printkey1Line, Request request) {
    DaemonBiometricStore::_handleMessage_connection_withReplyBlock(
        message, connection, [printkey1Line, request = std::move(request)](bool entitled, VSWyreMessage* reply) {
            // Adds nothing for a client that is not entitled, and comes before the generation
            // check, so such a client never reaches the keychain.
            if (!entitled) return;
            if (!VIBiometricStore::shouldUsePrintkey2()) {
                VSDebugLog(1, printkey1Line, kClassName);
                VSWyreDictionarySetObject(reply, "1", OBValue(VSError(VSErrorNotEntitled)));
                return;
            }
            Ref<OBError> error;
            // The error must start out null: a timeout leaves it unset, and the next lines
            // recognise exactly that case by finding neither data nor error.
            std::optional<OBData> data = request(DaemonBiometricKeychain::sharedInstance(), &error);
            if (data) VSWyreDictionarySetObject(reply, "0", OBValue(*data));
            if (!data && !error) error = VSError(VSErrorUnknown, "The request timed out.");
            if (error) VSWyreDictionarySetObject(reply, "1", OBValue(error));
        });
}

int64_t dsidIn(const VSWyreMessage* message, std::string_view key) {
    // A missing value or one of another type gives 0 instead of an error, and the handlers pass
    // that on as the account identifier.
    OBValue dsid = VSWyreDictionaryCopyCFObjectWithClass(message, key, "OBNumber");
    return dsid.isNumber() ? dsid.longLongValue() : 0;
}

}  // namespace

void DaemonBiometricKeychain::observeWyreServer(VSWyreServer* server) {
    // The class itself is the observer, so the handlers are class methods. Each selector must
    // match a name in obRegister letter for letter, otherwise the message has no method to arrive
    // at.
    OBClass* cls = obClassNamed(kClassName);
    server->addObserver_selector_forMessage(cls, obSel("createAttestationDataWithMessage:connection:"), 186);
    server->addObserver_selector_forMessage(cls, obSel("getPublicKeyDataWithMessage:connection:"), 187);
    server->addObserver_selector_forMessage(cls, obSel("signDataWithMessage:connection:"), 188);
}

void DaemonBiometricKeychain::createAttestationDataWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    int64_t dsid = dsidIn(message, "1");
    answer(message, connection, "%@: Request for attestation data from Printkey1 client",
           [dsid](DaemonBiometricKeychain* keychain, Ref<OBError>* error) {
               return keychain->createAttestationDataForAccountIdentifier_error(dsid, error);
           });
}

void DaemonBiometricKeychain::getPublicKeyDataWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    int64_t dsid = dsidIn(message, "1");
    answer(message, connection, "%@: Request for public key from Printkey1 client",
           [dsid](DaemonBiometricKeychain* keychain, Ref<OBError>* error) {
               return keychain->publicKeyDataForAccountIdentifier_error(dsid, error);
           });
}

void DaemonBiometricKeychain::signDataWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    // Arguments are taken out of the message before answer is called, so the closure owns its
    // values. The data must really be data: a string under "1" is refused as an invalid argument,
    // code 123. A prompt is optional, and both limits are inclusive, so a length equal to the
    // maximum still passes.
    OBValue data = VSWyreDictionaryCopyCFObjectWithClass(message, "1", "OBData");
    OBValue prompt = VSWyreDictionaryCopyCFObjectWithClass(message, "2", "OBString");
    int64_t dsid = dsidIn(message, "3");
    answer(message, connection, "%@: Request for signature from Printkey1 client",
           [data, prompt, dsid](DaemonBiometricKeychain* keychain, Ref<OBError>* error) -> std::optional<OBData> {
               // Outside data with a bound: what a client may have signed, and the text it may show.
               if (!data.isData() || data.data().length() > kMaximumSignedData ||
                   (prompt.isString() && prompt.string().size() > kMaximumPromptBytes)) {
                   *error = VSError(VSErrorInvalidArgument);
                   return std::nullopt;
               }
               std::optional<std::string> text;
               if (prompt.isString()) text = prompt.string();
               return keychain->signData_withPrompt_forAccountIdentifier_error(data.data(), text, dsid, error);
           });
}

void DaemonBiometricKeychain::obRegister(OBRegistry& r) {
    // These strings are the run-time names that observeWyreServer uses, so renaming a handler
    // means changing both places.
    r.def<DaemonBiometricKeychain, OBObject>("DaemonBiometricKeychain")
        .classMethod("sharedInstance", &DaemonBiometricKeychain::sharedInstance)
        .classMethod("observeWyreServer:", &DaemonBiometricKeychain::observeWyreServer)
        .classMethod("createAttestationDataWithMessage:connection:", &DaemonBiometricKeychain::createAttestationDataWithMessage_connection)
        .classMethod("getPublicKeyDataWithMessage:connection:", &DaemonBiometricKeychain::getPublicKeyDataWithMessage_connection)
        .classMethod("signDataWithMessage:connection:", &DaemonBiometricKeychain::signDataWithMessage_connection);
}
