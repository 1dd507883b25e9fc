#pragma once
// A fingerprint-gated P-256 key per store account on the secure-hardware
// token, for second-generation devices: clients have it attested, read its
// public key and have data signed after a fingerprint match. A missing or
// unusable key is made again (and the account's token cookie goes with the
// old one). Every request waits a bounded time; one that runs out answers
// nothing.

#include "platform/core/OBData.h"
#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <optional>
#include <string>
#include <string_view>

class OBDispatchQueue;
class OBRegistry;
class VSWyreChannel;
class VSWyreMessage;
class VSWyreServer;

inline constexpr std::string_view VSErrorKeychainStatusCodeKey = "VSErrorKeychainStatusCodeKey";
inline constexpr std::string_view VSErrorBiometricStatusCodeKey = "VSErrorBiometricStatusCodeKey";

class DaemonBiometricKeychain : public OBObject {
public:
    static constexpr int64_t kErrorKeychain = 147, kErrorFatalSigning = 22;
    static constexpr int64_t kFatalSigningStatus = -1000;
    static constexpr size_t kMaximumSignedData = 1 << 20;
    static constexpr size_t kMaximumPromptBytes = 1024;
    // Seconds each request waits for its work.
    static constexpr double kAttestationWait = 5, kPublicKeyWait = 5, kRegenerationWait = 5, kSignatureWait = 180;

    static DaemonBiometricKeychain* sharedInstance();

    std::optional<OBData> createAttestationDataForAccountIdentifier_error(int64_t dsid, Ref<OBError>* outError);
    std::optional<OBData> publicKeyDataForAccountIdentifier_error(int64_t dsid, Ref<OBError>* outError);
    std::optional<OBData> signData_withPrompt_forAccountIdentifier_error(const OBData& data, const std::optional<std::string>& prompt,
                                                                         int64_t dsid, Ref<OBError>* outError);

    std::optional<OBData> _createAttestationDataForAccountIdentifier_error(int64_t dsid, Ref<OBError>* outError);
    std::optional<OBData> _copyPublicKeyDataForAccountIdentifier_error(int64_t dsid, Ref<OBError>* outError);
    std::optional<OBData> _publicKeyDataForAccountIdentifier_error(int64_t dsid, Ref<OBError>* outError);
    std::optional<OBData> _regenerateKeychainTokensForAccountIdentifier_error(int64_t dsid, Ref<OBError>* outError);
    bool _generateKeychainTokensForAccountIdentifier_error(int64_t dsid, Ref<OBError>* outError);
    bool _deleteKeychainTokensForAccountIdentifier_error(int64_t dsid, Ref<OBError>* outError);
    std::optional<OBData> _signData_withPrompt_forAccountIdentifier_error(const OBData& data, const std::optional<std::string>& prompt,
                                                                          int64_t dsid, Ref<OBError>* outError);
    static bool _isDeviceUnlocked();
    static OBDictionary _queryForPrivateKeyWithLabel_prompt(const std::string& label, const std::optional<std::string>& prompt);

    // --- Messages ------------------------------------------------------------
    static void observeWyreServer(VSWyreServer* server);
    static void createAttestationDataWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);  // 186
    static void getPublicKeyDataWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);       // 187
    static void signDataWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);               // 188

    static void obRegister(OBRegistry&);

private:
    DaemonBiometricKeychain();
    OBDispatchQueue* _dispatchQueue;
};
