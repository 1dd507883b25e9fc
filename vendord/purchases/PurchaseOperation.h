#pragma once
// The buy of one purchase: sends the buy request and works through what the
// store answers until the purchase succeeds or fails for good — a dialog to
// confirm or decline, ask to buy, changed or redirected buy parameters,
// delayed gotos (at most five), one retry as the product's first owner, one
// sign-in when the store asks for a signed-in account (2034 without a dialog;
// the request signs in before it goes again), an authentication token to
// keep, anonymous pings and the subscription
// entitlements. One run is at most `kMaximumPasses` attempts and dialogs, so
// a store that keeps asking cannot hold the one purchase slot.
//
// Tokens stay in memory: the request's token header is never logged, never in
// a description, and a "set-auth-token" reaches the account only in memory.

#include "platform/core/OBData.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/storefw/VIOperation.h"
#include "platform/frameworks/storefw/VIStoreURLOperation.h"
#include "platform/frameworks/storefw/VIStoreURLOperationDelegate.h"

#include <functional>
#include <mutex>
#include <optional>
#include <string>

class OBRegistry;
class PurchaseProtocolDataProvider;
class PurchaseResponseInfo;
class VIDialog;
class VIURLBag;
class VSAccount;
class VSPurchase;
class VSURLConnectionResponse;
class VSURLRequestProperties;

inline constexpr std::string_view PurchaseOperationCorrelationKeyHeader = "x-orivane-chimro-correlation-key";
inline constexpr std::string_view PurchaseOperationDefaultURLBagKey = "buyProduct";

class PurchaseOperation : public VIOperation, public VIStoreURLOperationDelegate {
public:
    static constexpr int kMaximumPasses = 16;
    static constexpr int64_t kMaximumDelayedGotoRetries = 5;

    static Ref<PurchaseOperation> make() { return initWithPurchase(nullptr); }
    static Ref<PurchaseOperation> initWithPurchase(VSPurchase* purchase);

    // Guarded by the operation's lock.
    std::string affiliateIdentifier() const;
    void setAffiliateIdentifier(std::string identifier);
    // A dictionary ("requiredUniqueIdentifier", …), or none for the active account.
    OBValue authenticationContext() const;
    void setAuthenticationContext(OBValue context);
    std::string buyParameters() const;
    void setBuyParameters(std::string parameters);
    std::string clientIdentifierHeader() const;
    void setClientIdentifierHeader(std::string header);
    OBValue originalProductOwnerAccountDSID() const;
    void setOriginalProductOwnerAccountDSID(OBValue dsid);
    std::string urlBagKey() const;
    void setUrlBagKey(std::string key);
    Ref<VSURLRequestProperties> requestProperties() const;
    void setRequestProperties(VSURLRequestProperties* properties);
    OBData clientAuditTokenData() const;
    void setClientAuditTokenData(OBData token);
    bool isBackgroundPurchase() const;
    void setBackgroundPurchase(bool background);
    bool isPlaybackRequest() const;
    void setPlaybackRequest(bool playback);
    bool isMoveToVyn() const;

    // What the caller reads after the run.
    OBValue authenticatedAccountDSID() const;
    OBValue rawOutput() const;
    VIStoreURLOperation::PerformanceMetrics requestPerformanceMetrics() const;
    Ref<VSURLConnectionResponse> URLResponse() const;
    std::string storeCorrelationID() const;
    bool displayedErrorDialog() const;
    // Called before each buy request leaves; false fails the buy there, with nothing sent.
    void setBeforeRequestBlock(std::function<bool()> block);
    std::string uniqueKey() const { return "com.orivane.vendord.PurchaseOperation"; }
    // The name the device's power assertion is taken under while a buy runs.
    std::string powerAssertionIdentifier() const { return "com.orivane.vendord.purchase"; }

    // Plain fields, set before the run.
    std::string downloadKind;
    bool displaysOnLockScreen = false;
    bool ignoresForcedPasswordRestriction = false;
    bool preauthenticated = false;
    bool isPreauthenticated() const noexcept { return preauthenticated; }
    bool suppressDialogs = false;
    int64_t bagType = 0;
    bool allowsBootstrapCellularData = false;
    bool requiresAuthentication = false;
    bool requiresSerialNumber = false;
    bool skipsConfirmationDialogs = false;

    // Sends each web address once, results unread, when the device allows app analytics.
    static void reportAnonymousPings(const OBArray& pings);
    // The request signed in as an account: its token and account for the next attempts.
    void operation_didAuthenticateWithDSID(VIStoreURLOperation* request, const OBValue& dsid);

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    PurchaseOperation() = default;
    bool loadURLBag();
    // A move-to-Vyn buy for a known account first has the store's terms accepted; false, with the
    // error (VSErrorDomain 16 for a refusal), when they are not.
    bool _acceptTermsAndConditionsIfNeeded();
    void runAttempts();
    // Whether another pass follows the one that just ended.
    bool prepareNextPass(bool& ownerRetried);
    void _runPurchaseRequest();
    void handleAnswer(VIStoreURLOperation* request, PurchaseProtocolDataProvider* provider, const OBDictionary& output, bool requestSucceeded);
    void recordLastRequest(VIStoreURLOperation* request, const OBValue& output);
    Ref<VIStoreURLOperation> _newPurchaseRequestOperation();
    OBValue newRequestContext(bool& needsAuthentication);
    Ref<VSURLRequestProperties> newRequestProperties(const OBDictionary& parameters);
    // The buy's address in the bag this run loaded; none without one.
    Ref<OBURL> bagAddress() const;
    OBDictionary _newRequestParameters();
    void _handleFailureForOperation(PurchaseProtocolDataProvider* provider);
    void handleFailureDialog(PurchaseProtocolDataProvider* provider, Ref<VIDialog> dialog, const OBDictionary& output);
    void _performDelayedGotoForOperation(const OBDictionary& output, PurchaseProtocolDataProvider* provider);
    void _runDialogOperationForDialog(VIDialog* dialog);
    void runAskToBuy(const std::string& parameter);
    void resetTokenAfterDeclinedConfirmation();
    void _setChangedBuyParameters_fromDataProvider(std::string parameters, PurchaseProtocolDataProvider* provider);
    void _setAuthTokenWithDictionary_shouldSave(const OBDictionary& dictionary, bool save);
    void _setMoveToVyn();
    bool _shouldUseClientAuthentication() const;
    bool _mayAskForSignIn() const;
    std::optional<std::string> _tokenTypeForTokenString(const std::string& token) const;
    static std::string takeBiometricToken(VSAccount* account);
    Ref<VSAccount> _account() const;
    Ref<VSAccount> _accountWithUniqueIdentifier(const OBValue& identifier) const;
    bool biometricPurchasesReady() const;

    mutable std::mutex _lock;
    std::string _affiliateIdentifier;
    OBValue _authenticationContext;
    std::string _buyParameters;
    std::string _clientIdentifierHeader;
    OBValue _originalProductOwnerAccountDSID;
    std::string _urlBagKey;
    Ref<VSURLRequestProperties> _requestProperties;
    OBData _clientAuditTokenData;
    bool _isBackgroundPurchase = false;
    bool _isPlaybackRequest = false;
    bool _moveToVyn = false;
    OBValue _accountID;
    bool _didAuthenticate = false;
    std::string mToken;  // never logged
    bool _displayedErrorDialog = false;
    std::function<bool()> _beforeRequestBlock;
    OBValue _rawOutput;
    VIStoreURLOperation::PerformanceMetrics _requestPerformanceMetrics;
    Ref<VSURLConnectionResponse> _urlResponse;
    std::string _storeCorrelationID;
    Ref<PurchaseResponseInfo> _responseInfo;  // only while running
    Ref<VIURLBag> _urlBag;                    // the bag this run loaded
};
