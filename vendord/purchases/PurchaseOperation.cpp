/*
 * Buys one item from the store: loads the bag, settles the terms where needed, then works in
 * passes, each either sending a buy request or showing a dialog. The handlers of an answer do not
 * loop; they leave a dialog, changed buy parameters or a retry flag in _responseInfo, and
 * runAttempts asks prepareNextPass what those call for. Sign-ins feed the account and token back
 * into the fields from which the next request is built. Fields shared with other threads are
 * guarded by _lock, and no method here calls a locking getter while it holds that lock.
 */
#include "vendord/purchases/PurchaseOperation.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBSymmetricKey.h"
#include "platform/core/OBURLComponents.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/storefw/VIDevice.h"
#include "platform/frameworks/storefw/VIDialog.h"
#include "platform/frameworks/storefw/VIDialogButton.h"
#include "platform/frameworks/storefw/VIError.h"
#include "platform/frameworks/storefw/VILoadURLBagOperation.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/frameworks/storefw/VIURLBag.h"
#include "platform/frameworks/tradewell/VSAccount.h"
#include "platform/frameworks/tradewell/VSAuthenticationContext.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSPurchase.h"
#include "platform/frameworks/tradewell/VSURLBagContext.h"
#include "platform/frameworks/tradewell/VSURLConnectionResponse.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "platform/frameworks/tradewell/VSVDialogResponse.h"
#include "platform/frameworks/tradewell/VSWebURL.h"
#include "vendord/accounts/DaemonAccountStore.h"
#include "vendord/accounts/DaemonBiometricStore.h"
#include "vendord/frame/DaemonDialogOperation.h"
#include "vendord/frame/DelayedGotoSemaphore.h"
#include "vendord/frame/WiFiManager.h"
#include "vendord/purchases/AskPermissionActionOperation.h"
#include "vendord/purchases/PurchaseOperationSeams.h"
#include "vendord/purchases/AcceptTermsAndConditionsOperation.h"
#include "vendord/purchases/PurchaseProtocolDataProvider.h"
#include "vendord/purchases/PurchaseResponseInfo.h"
#include "vendord/subscriptions/VSVSubscriptionEntitlementsCoordinator.h"

#include <algorithm>

OB_REGISTERS(PurchaseOperation);

namespace {

const std::string kClassName = "PurchaseOperation";
// The store's header names the buy alone sends.
inline constexpr std::string_view VSHTTPHeaderXTokenType = "VSHTTPHeaderXTokenType";
inline constexpr std::string_view kMoveToVynClientIdentifier = "VIClientIdentifierMoveToVyn";
inline constexpr std::string_view kContextRequestParametersKey = "requestParameters";
inline constexpr std::string_view kContextHTTPHeadersKey = "HTTPHeaders";
inline constexpr int64_t kPromptStyleNone = 1000;
inline constexpr int64_t kPromptStylePassword = 1;
inline constexpr int64_t kBiometricStateReady = 2;
inline constexpr int64_t kDialogKindSilent = 1;
inline constexpr int64_t kFailureTypeOwnedByOtherAccount = 3800;
inline constexpr int64_t kTokenTypeInApp = 1;
// The VI and VS constants share numbers, 16 for a cancel and 13 for a failed purchase, so only the
// domain tells such errors apart. Pair kVIError codes with VIErrorDomain and kVSError codes with
// VSErrorDomain.
inline constexpr int64_t kVIErrorPurchaseFailed = 13;
inline constexpr int64_t kVIErrorCancelled = 16;
inline constexpr int64_t kVSErrorCancelled = 16;
inline constexpr int64_t kVSErrorPurchaseFailed = 13;
inline constexpr int64_t kVSErrorAskPermissionSent = 134;
inline constexpr std::string_view VSErrorAskPermissionRequestIdentifier = "VSErrorAskPermissionRequestIdentifier";

// Buy parameters are a query string; their values are read unescaped.
OBDictionary dictionaryForQueryString(const std::string& query) {
    OBDictionary parameters;
    Ref<OBURLComponents> components = OBURLComponents::make();
    components->setQuery(query);
    // An item without a value is kept with an empty string, and one without a name is dropped:
    // "a=1&b&=3" gives a as "1" and b as "".
    for (const OBURLQueryItem& item : components->queryItems().value_or(std::vector<OBURLQueryItem>{}))
        if (!item.name.empty()) parameters.set(item.name, OBValue(item.value.value_or(std::string())));
    return parameters;
}

// Values are joined as they are, as the store sends them in a delayed goto's body.
std::string queryStringForDictionary(const OBDictionary& dictionary) {
    std::string query;
    // The separator is written only once there is text before it, so {a: 1, b: 2} gives two pairs
    // with a single & between them, and an empty dictionary gives an empty string.
    for (const auto& [key, value] : dictionary) {
        if (!query.empty()) query += '&';
        query += key + "=" + value.stringValue();
    }
    return query;
}

// A value of another type gets the fallback too, not just a missing one; a number is not turned
// into text here.
std::string stringOr(const OBValue& value, std::string fallback) { return value.isString() ? value.string() : fallback; }

// Null or any other type becomes an empty dictionary, so callers can look up keys without checking
// first. The result is a separate dictionary: changes to it must be set back where it came from.
OBDictionary dictionaryOf(const OBValue& value) { return value.isDictionary() ? value.dictionary() : OBDictionary{}; }

Ref<OBError> errorWithMessage(std::string_view domain, int64_t code, const std::string& message) {
    return OBError::make(std::string(domain), code, OBDictionary{{std::string(OBLocalizedDescriptionKey), OBValue(message)}});
}

std::string describe(const Ref<OBError>& error) { return error ? error->description() : std::string("(null)"); }

}  // namespace

// --- Making one --------------------------------------------------------------------------------

Ref<PurchaseOperation> PurchaseOperation::initWithPurchase(VSPurchase* purchase) {
    Ref<PurchaseOperation> operation = adopt(new PurchaseOperation());
    // A null purchase still gives an operation, with its fields at their defaults. The fields are
    // written without the lock because no other thread can hold the new operation yet.
    if (purchase) {
        operation->_buyParameters = purchase->buyParameters();
        operation->_isBackgroundPurchase = purchase->isBackgroundPurchase();
        // With an identifier of zero the context stays unset, and newRequestContext later fills in
        // the active account instead.
        if (purchase->accountIdentifier())
            operation->_authenticationContext = OBDictionary{{std::string(kVIAuthenticationContextRequiredUniqueIdentifierKey), OBValue(purchase->accountIdentifier())}};
        operation->downloadKind = purchase->valueForDownloadProperty(VSDownloadPropertyKind).stringValue();
        operation->suppressDialogs = purchase->valueForDownloadProperty(VSDownloadPropertyShouldSuppressErrorDialogs).boolValue();
        operation->_affiliateIdentifier = purchase->affiliateIdentifier();
        operation->_isPlaybackRequest = purchase->isPlaybackRequest();
        operation->preauthenticated = purchase->isPreauthenticated();
        operation->ignoresForcedPasswordRestriction = purchase->ignoresForcedPasswordRestriction();
        operation->displaysOnLockScreen = purchase->displaysOnLockScreen();
        // Read before the move-to-Vyn test below, which looks at its user agent.
        operation->_requestProperties = purchase->requestProperties();
    }
    operation->_setMoveToVyn();
    return operation;
}

// The slash is part of the test: an agent "VIClientIdentifierMoveToVyn/1" matches, while
// "VIClientIdentifierMoveToVynX/1" does not. Without request properties the agent is empty and the
// answer is false. The result is stored, so this must run again whenever the properties change.
void PurchaseOperation::_setMoveToVyn() {
    std::lock_guard guard(_lock);
    std::string agent = _requestProperties ? _requestProperties->userAgent() : std::string();
    _moveToVyn = agent.starts_with(std::string(kMoveToVynClientIdentifier) + "/");
}

// --- The run -----------------------------------------------------------------------------------

void PurchaseOperation::run() {
    // The bag comes first and the terms second; either one failing has already set the error, so
    // the run just ends. No buy request goes out before both are settled.
    if (!loadURLBag() || !_acceptTermsAndConditionsIfNeeded()) return;
    {
        // The notes exist only while the attempts run. The sign-in callback and
        // newRequestProperties test the pointer for null, but the answer handlers use it unchecked
        // and so must run only between this point and the reset below.
        std::lock_guard guard(_lock);
        _responseInfo = PurchaseResponseInfo::make();
    }
    runAttempts();
    std::lock_guard guard(_lock);
    _responseInfo = nullptr;
}

// Returns true when there is nothing to accept or the user accepted, and false with the error set
// otherwise. Only a move-to-Vyn purchase with a known account runs the terms operation.
bool PurchaseOperation::_acceptTermsAndConditionsIfNeeded() {
    if (!isMoveToVyn()) return true;
    Ref<VSAccount> account = _account();
    // Without an account the buy signs in first; the store asks for the terms itself then.
    if (!account) return true;
    auto terms = AcceptTermsAndConditionsOperation::initWithAccount(account.get());
    Ref<OBError> error;
    bool checked = runSubOperation(terms.get(), &error);
    if (checked && terms->isUserAccepted()) return true;
    VSDebugLog(1, "%@: Terms and conditions not accepted: %@", kClassName, describe(error));
    // The condition reads as (checked || !error). A check that ran but was not accepted gives the
    // cancelled error, and so does a failed check that left no error; a failed check with an error
    // passes that error on.
    setError(checked || !error ? VSError(kVSErrorCancelled, "The terms and conditions were not accepted.") : error);
    return false;
}

// Loads the bag under the client's audit token and user agent, the same identity the buy request
// uses. The bag is kept in _urlBag, where bagAddress() looks up the address of the buy.
bool PurchaseOperation::loadURLBag() {
    Ref<VSURLBagContext> context = VSURLBagContext::contextWithBagType(bagType);
    context->setAuditTokenData(clientAuditTokenData());
    if (Ref<VSURLRequestProperties> properties = requestProperties(); properties && !properties->userAgent().empty())
        context->setUserAgent(properties->userAgent());
    Ref<OBError> error;
    Ref<VILoadURLBagOperation> load = VILoadURLBagOperation::initWithBagContext(context.get());
    if (runSubOperation(load.get(), &error)) {
        std::lock_guard guard(_lock);
        _urlBag = load->URLBag();
        return true;
    }
    VSDebugLog(1, "%@: Could not load URL bag: %@", kClassName, describe(error));
    setError(error ? error : VSError(VSErrorUnknown, "The store's bag did not load"));
    return false;
}

// One turn of the loop is one pass: a dialog left by the pass before is shown, or else a request
// is sent. For example, a request answered with a Buy dialog, the dialog confirmed, and the second
// request succeeding make three passes.
void PurchaseOperation::runAttempts() {
    bool ownerRetried = false;
    for (int pass = 1;; ++pass) {
        // The limit counts dialogs as well as requests. An error from the last pass is kept, and
        // the general one is set only if there is none.
        if (pass > kMaximumPasses) {
            // A store that keeps asking again must not hold the one purchase slot for ever.
            VSDebugLog(1, "%@: Giving up after %@ passes", kClassName, std::to_string(kMaximumPasses));
            if (!error()) setError(VSError(VSErrorUnknown, "The store kept asking again"));
            return;
        }
        // Take hold of the dialog before the reset; the reference keeps it alive through the pass
        // even when the notes let go of it.
        Ref<VIDialog> pending(_responseInfo->dialog());
        _responseInfo->reset();
        // An error belongs to the pass that set it. Without this, a failure that a retry puts
        // right would still be reported, and handleFailureDialog, which sets an error only when
        // there is none, would keep the old one.
        setError(nullptr);
        if (pending) _runDialogOperationForDialog(pending.get());
        else _runPurchaseRequest();
        // A pass that neither succeeded nor was cancelled goes on only if its notes name something
        // new to try. Otherwise the run ends with the error that pass set.
        if (success() || isCancelled() || !prepareNextPass(ownerRetried)) return;
    }
}

// Turns the notes of the last pass into the state for the next one, and returns false when nothing
// is left to try. The first match wins: dialog, delayed goto, sign-in, changed buy parameters,
// then the original owner's account. A delayed goto is tested before plain changed parameters
// because it may carry some itself and must also be counted.
bool PurchaseOperation::prepareNextPass(bool& ownerRetried) {
    PurchaseResponseInfo& info = *_responseInfo;
    if (info.dialog()) {
        VSDebugLog(2, "%@: Retry purchase operation after dialog", kClassName);
        return true;
    }
    if (info.shouldRetryForDelayedGoto()) {
        // The count includes the retry about to be made, so exactly kMaximumDelayedGotoRetries of
        // them are let through before this returns false.
        int64_t count = info.delayedGotoRetryCount() + 1;
        if (count > kMaximumDelayedGotoRetries) return false;
        VSDebugLog(2, "%@: Retry after delayed goto", kClassName);
        if (info.changedBuyParameters()) setBuyParameters(*info.changedBuyParameters());
        info.setDelayedGotoRetryCount(count);
        return true;
    }
    if (info.shouldRetryAfterSignIn()) {
        VSDebugLog(2, "%@: Retry purchase operation after signing in", kClassName);
        // Makes newRequestContext ask for a sign-in on the next request. It also makes
        // _mayAskForSignIn false from now on, so the store's repeated demand cannot bring the run
        // back here.
        requiresAuthentication = true;
        return true;
    }
    if (info.changedBuyParameters()) {
        VSDebugLog(2, "%@: Retry purchase operation after changed buy parameters", kClassName);
        setBuyParameters(*info.changedBuyParameters());
        return true;
    }
    OBValue owner = originalProductOwnerAccountDSID();
    // The switch of account is made once a run, which ownerRetried remembers across passes. The
    // new context holds the owner alone, so whatever else the old context carried is dropped.
    if (info.shouldRetryWithOriginalProductOwnerAccount() && !owner.isNull() && !ownerRetried) {
        setAuthenticationContext(OBDictionary{{std::string(kVIAuthenticationContextRequiredUniqueIdentifierKey), owner}});
        ownerRetried = true;
        return true;
    }
    return false;
}

// --- One request -------------------------------------------------------------------------------

void PurchaseOperation::_runPurchaseRequest() {
    // The block is copied under the lock and called after it is released, so it may use this
    // operation's locking accessors. It runs ahead of each request, retries included, and not
    // ahead of a dialog pass.
    std::function<bool()> beforeRequest;
    {
        std::lock_guard guard(_lock);
        beforeRequest = _beforeRequestBlock;
    }
    // A block that returns false stops the pass before a request is even built. Having no block
    // counts as consent.
    if (beforeRequest && !beforeRequest()) {
        setError(VSError(VSErrorUnknown, "The purchase queue could not be stored before the buy"));
        return;
    }
    Ref<VIStoreURLOperation> request = _newPurchaseRequestOperation();
    Ref<PurchaseProtocolDataProvider> provider(dynamic_cast<PurchaseProtocolDataProvider*>(request->dataProvider()));
    VSDebugLog(2, "%@: Issuing purchase request: %@", kClassName, buyParameters());
    Ref<OBError> requestError;
    bool succeeded = runSubOperation(request.get(), &requestError);
    OBValue output = provider->answer();
    // An answer that names its failure is read as the store meant it, whether or not the request counted it a success.
    bool answered = output.isDictionary() && (succeeded || output.dictionary().contains(kVIFailureTypeKey));
    // Three cases meet here. A successful request with a dictionary is read in full; a failed one
    // is read only if its dictionary has a failure type; anything else, such as a lost connection
    // or an answer that is no dictionary, goes to the other branch.
    if (answered) {
        handleAnswer(request.get(), provider.get(), output.dictionary(), succeeded);
    } else {
        // The failure is handled first and the request's own error set after it, so that error
        // replaces the general message. A retry noted by the handler still stands, because the
        // next pass clears the error.
        _handleFailureForOperation(provider.get());
        setError(requestError);
    }
    // Runs for failed requests as well, so the raw output, metrics and response describe the
    // latest request whatever came of it.
    recordLastRequest(request.get(), output);
    request->setDelegate(nullptr);
}

// Marks the purchase successful only when the answer has neither a failure type nor a delayed
// goto. A failed request reaches this method only with a failure type, so it cannot arrive at
// setSuccess.
void PurchaseOperation::handleAnswer(VIStoreURLOperation* request, PurchaseProtocolDataProvider* provider, const OBDictionary& output,
                                     bool requestSucceeded) {
    if (output.contains(kVIFailureTypeKey)) {
        _handleFailureForOperation(provider);
    } else {
        // Dialog handling was switched off when the request was built, so that a failure's dialog
        // is left to _handleFailureForOperation. It is switched on only now that the answer is
        // known to name no failure.
        provider->setShouldProcessDialogs(true);
        provider->processDialogFromDictionary_error(output, nullptr);
        if (output["DelayedGoto"].isDictionary()) _performDelayedGotoForOperation(output, provider);
        else setSuccess(true);
    }
    // A failed request's answer is read for its failure only: a token, pings or entitlements in it
    // stand for nothing the store did.
    if (!requestSucceeded) return;
    // A request of type M was sent with a fingerprint token, so the token in its answer is not
    // saved as the account's own. It can still be registered with the biometric store.
    if (output["set-auth-token"].isDictionary())
        _setAuthTokenWithDictionary_shouldSave(output["set-auth-token"].dictionary(),
                                               request->requestProperties()->valueForHTTPHeaderField(VSHTTPHeaderXTokenType) != "M");
    if (output["duAnonymousPings"].isArray()) reportAnonymousPings(output["duAnonymousPings"].array());
    if (output["newsEntitlements"].isDictionary())
        VSVSubscriptionEntitlementsCoordinator::setCachedSubscriptionEntitlements(output["newsEntitlements"]);
    std::lock_guard guard(_lock);
    // The account the answer names takes precedence in authenticatedAccountDSID(). Setting
    // _didAuthenticate also keeps a later pass, such as one after a delayed goto, from forcing
    // another sign-in.
    if (OBValue dsid = provider->authenticatedAccountDSID(); !dsid.isNull()) {
        _accountID = dsid;
        _didAuthenticate = true;
    }
}

void PurchaseOperation::recordLastRequest(VIStoreURLOperation* request, const OBValue& output) {
    std::optional<OBData> body;
    // The body is encoded anew from the parsed answer as a binary property list, so it is not byte
    // for byte what the store sent. A null answer, or one that cannot be encoded, ends up as empty
    // data below.
    if (!output.isNull()) body = OBPropertyListSerialization::dataWithPropertyList_format_options_error(output, OBPropertyListBinaryFormat_v1_0, 0, nullptr);
    Ref<OBHTTPURLResponse> response = request->response();
    std::string correlation = response ? response->valueForHTTPHeaderField(PurchaseOperationCorrelationKeyHeader).value_or("") : "";
    {
        std::lock_guard guard(_lock);
        _rawOutput = output;
        _requestPerformanceMetrics = request->performanceMetrics();
        _urlResponse = response ? VSURLConnectionResponse::make(response->URL() ? response->URL()->absoluteString() : std::string(),
                                                                response->statusCode(), response->allHeaderFields(), body.value_or(OBData()))
                                : nullptr;
        // A response without the header leaves the identifier of an earlier request in place,
        // unlike the output and the response, which are replaced each time.
        if (!correlation.empty()) _storeCorrelationID = correlation;
    }
    if (!correlation.empty()) VSDebugLog(2, "%@: storeCorrelationID: %@", kClassName, correlation);
}

// Builds a fresh request from the current fields, so whatever the last pass changed (buy
// parameters, context, token, redirect) takes effect here. The operation is its delegate, which is
// how operation_didAuthenticateWithDSID gets called when the request signs in.
Ref<VIStoreURLOperation> PurchaseOperation::_newPurchaseRequestOperation() {
    bool needsAuthentication = false;
    OBValue context = newRequestContext(needsAuthentication);
    OBDictionary parameters = _newRequestParameters();
    Ref<VSURLRequestProperties> properties = newRequestProperties(parameters);
    Ref<VIStoreURLOperation> request = VIStoreURLOperation::initWithRequestProperties(properties.get());
    // The store's fields go with the address the bag names, not with one a client or an answer gave.
    Ref<OBURL> address = bagAddress();
    // Compares the final address with the bag's. A redirect or a client's own address gives false
    // unless it is the very same string, and so does a bag without an address for this key.
    request->setURLIsTrusted(address && address->absoluteString() == properties->URL());
    request->setDelegate(this);
    Ref<PurchaseProtocolDataProvider> provider = PurchaseProtocolDataProvider::make();
    provider->setAuthenticationContext(context);
    provider->setShouldProcessDialogs(false);
    request->setDataProvider(provider.get());
    request->setAuthenticationContext(context);
    // The request signs in (the accounts' operation, which may prompt) before it goes out.
    request->setNeedsAuthentication(needsAuthentication);
    return request;
}

// The request's authentication context: the account, how it may prompt, and what it sends when it signs in.
OBValue PurchaseOperation::newRequestContext(bool& needsAuthentication) {
    // Works on a copy, so what is added for this request does not pile up in the stored context
    // from one pass to the next.
    OBDictionary context = dictionaryOf(authenticationContext());
    // A purchase that names no account signs in as the active one.
    if (Ref<VSAccount> active = DaemonAccountStore::defaultStore()->activeAccount();
        active && !context.contains(kVIAuthenticationContextRequiredUniqueIdentifierKey)) {
        // The active account only fills gaps: a key the purchase already set, such as a scope,
        // keeps its value.
        OBValue forActive = VSAuthenticationContext::initWithAccount(active.get())->copyWyreEncoding();
        for (const auto& [key, value] : forActive.dictionary())
            if (!context.contains(key)) context.set(key, value);
    }
    context.set("allowsBootstrapCellularData", OBValue(allowsBootstrapCellularData));
    context.set(std::string(kVIAuthenticationContextDisplaysOnLockScreenKey), OBValue(displaysOnLockScreen));
    if (!downloadKind.empty()) context.set("preferredMelodexStoreClient", OBValue(downloadKind));
    std::string parameters = buyParameters();
    if (!parameters.empty()) context.set("signupRequestParameters", OBValue(OBDictionary{{"product", OBValue(parameters)}}));
    // The sign-in a buy needs may confirm with the fingerprint, unless the buy turns that off.
    context.set("allowsBiometricAuthentication", OBValue(!dictionaryForQueryString(parameters)["disablePrintkey"].boolValue()));
    if (Ref<VSURLRequestProperties> properties = requestProperties(); properties && !properties->userAgent().empty())
        context.set(std::string(kContextHTTPHeadersKey), OBValue(OBDictionary{{"User-Agent", OBValue(properties->userAgent())}}));
    bool requirePassword = PurchaseOperationSeams::shared()->shouldRequirePasswordImmediately();
    // Merged into the parameters the context already has, whereas the HTTPHeaders entry above is
    // set as a whole.
    OBDictionary contextParameters = dictionaryOf(context[kContextRequestParametersKey]);
    contextParameters.set("requirePasswordImmediately", OBValue(requirePassword));
    context.set(std::string(kContextRequestParametersKey), OBValue(std::move(contextParameters)));

    bool authenticated = isPreauthenticated();
    {
        std::lock_guard guard(_lock);
        authenticated = authenticated || _didAuthenticate;
    }
    // Client authentication asks for a sign-in whatever happened before. The
    // requiresAuthentication flag counts only until this run has signed in, so a second pass does
    // not prompt again because of it.
    needsAuthentication = _shouldUseClientAuthentication() || (!authenticated && requiresAuthentication);
    // Suppressed dialogs win over the password restriction. With both in force the prompt style is
    // 1000 and needsAuthentication stays as computed above; with the restriction alone the style
    // is 1 and a sign-in is forced.
    if (suppressDialogs) {
        context.set("promptStyle", OBValue(kPromptStyleNone));
    } else if (!authenticated && !ignoresForcedPasswordRestriction && requirePassword) {
        VSDebugLog(2, "%@: Forcing authentication for restriction", kClassName);
        needsAuthentication = true;
        context.set("promptStyle", OBValue(kPromptStylePassword));
    }
    if (isMoveToVyn()) {
        context.set("needsTermsAndConditionsAcceptance", OBValue(true));
        Ref<VSAccount> active = DaemonAccountStore::defaultStore()->activeAccount();
        // This looks at the active account, even when the context names another one, and overrides
        // an earlier sign-in or preauthentication.
        if (!active || !active->isAuthenticated()) needsAuthentication = true;
    }
    context.set("needsAuthentication", OBValue(needsAuthentication));
    return OBValue(std::move(context));
}

// Starts from a copy of the client's properties and sets the buy's own values over it, so the
// stored properties stay as the client gave them for the next pass. The parameters are set twice,
// as a dictionary and as the XML property list that makes up the body.
Ref<VSURLRequestProperties> PurchaseOperation::newRequestProperties(const OBDictionary& parameters) {
    Ref<VSURLRequestProperties> given = requestProperties();
    Ref<VSURLRequestProperties> properties = given ? given->copy() : VSURLRequestProperties::make();
    // The request must not repeat itself: sending a buy again is decided by prepareNextPass, which
    // may first change the parameters or the account.
    properties->setAllowedRetryCount(0);
    properties->setAllowsBootstrapCellularData(allowsBootstrapCellularData);
    properties->setCachePolicy(1);
    properties->setClientAuditTokenData(clientAuditTokenData());
    properties->setHTTPMethod("POST");
    properties->setRequestParameters(OBValue(parameters));
    properties->setHTTPBody(OBValue(OBPropertyListSerialization::dataWithPropertyList_format_options_error(
                                        OBValue(parameters), OBPropertyListXMLFormat_v1_0, 0, nullptr)
                                        .value_or(OBData())));
    properties->setURLBagType(bagType);
    properties->setValue_forHTTPHeaderField("application/x-orivane-plist", "Content-Type");
    if (PurchaseOperationSeams::shared()->isMultiUser()) properties->setValue_forHTTPHeaderField("true", std::string(VSHTTPHeaderMultiUser));
    if (std::optional<std::string> address = WiFiManager::sharedWiFiManager()->IPAddress())
        properties->setValue_forHTTPHeaderField(*address, "X-Orivane-Client-Address");
    if (std::optional<std::string> variant = VSDevice::currentDevice()->thinnedApplicationVariantIdentifier())
        properties->setValue_forHTTPHeaderField(*variant, std::string(VSHTTPHeaderXOrivaneTADevice));
    std::string token;
    {
        std::lock_guard guard(_lock);
        token = mToken;
    }
    // A fingerprint token kept from a sign-in goes before the account's secure token. With
    // neither, the header is left as the copied properties had it.
    if (!token.empty()) properties->setValue_forHTTPHeaderField(token, std::string(VSHTTPHeaderXToken));
    else if (Ref<VSAccount> account = _account(); account && !account->secureToken().empty())
        properties->setValue_forHTTPHeaderField(account->secureToken(), std::string(VSHTTPHeaderXToken));
    // Judged by the fingerprint token alone. When the account's secure token was used above, the
    // token here is still empty, so the type is P or is not set at all.
    if (std::optional<std::string> type = _tokenTypeForTokenString(token))
        properties->setValue_forHTTPHeaderField(*type, std::string(VSHTTPHeaderXTokenType));
    // A redirect replaces even an address the client gave. It has to be set before the test for an
    // empty address below, which would otherwise fill in the bag's.
    if (_responseInfo && _responseInfo->redirectURL()) properties->setURL(_responseInfo->redirectURL()->absoluteString());
    if (properties->clientIdentifier().empty()) properties->setClientIdentifier(clientIdentifierHeader());
    // The bag this run loaded names the address; without it the request asks the bag itself.
    if (properties->URL().empty()) {
        Ref<OBURL> address = bagAddress();
        if (address) properties->setURL(address->absoluteString());
        else properties->setURLBagKey(urlBagKey());
    }
    return properties;
}

// Only the pointer is copied under the lock. The lookup happens afterwards because urlBagKey()
// takes the same lock. The result is null without a bag or without a usable address in it.
Ref<OBURL> PurchaseOperation::bagAddress() const {
    Ref<VIURLBag> bag;
    {
        std::lock_guard guard(_lock);
        bag = _urlBag;
    }
    return bag ? VSWebURLWithValue(bag->valueForKey(urlBagKey())) : nullptr;
}

// Three layers make up the parameters: the buy parameters, then values of the device and this
// operation, which overwrite them, then the client's request parameters, which only fill gaps. For
// "price=0&isUpdateAll=1" and a client's price of 9, the result has price "0" and no isUpdateAll.
OBDictionary PurchaseOperation::_newRequestParameters() {
    OBDictionary parameters = dictionaryForQueryString(buyParameters());
    parameters.erase("isUpdateAll");
    if (std::string guid = VIDevice::currentDevice()->guid(); !guid.empty()) parameters.set("guid", OBValue(guid));
    if (std::string serial = VIDevice::currentDevice()->serialNumber(); requiresSerialNumber && !serial.empty())
        parameters.set("serialNumber", OBValue(serial));
    if (isBackgroundPurchase()) parameters.set("is-background", OBValue("1"));
    if (std::string caller = affiliateIdentifier(); !caller.empty()) parameters.set("caller", OBValue(caller));
    // Replaces the query's text with a boolean, so the property list carries a real true or false.
    // The key is not added when the buy parameters lack it.
    if (const OBValue* generate = parameters.find("generateBuyParams")) parameters.set("generateBuyParams", OBValue(generate->boolValue()));
    if (isPlaybackRequest()) parameters.set("playback", OBValue("1"));
    if (PurchaseOperationSeams::shared()->isBackupEnabledForPrimaryAccount()) parameters.set("skyvault-backup-enabled", OBValue("1"));
    if (Ref<VSURLRequestProperties> properties = requestProperties(); properties && properties->requestParameters().isDictionary())
        for (const auto& [key, value] : properties->requestParameters().dictionary())
            if (!parameters.contains(key)) parameters.set(key, value);
    return parameters;
}

// --- What a failed answer leads to ----------------------------------------------------------------

void PurchaseOperation::_handleFailureForOperation(PurchaseProtocolDataProvider* provider) {
    // The tests run in order and the first that fits returns: another owner, sign-in, changed buy
    // parameters, dialog, plain error. The first three only leave a note for the next pass and set
    // no error. An answer that is not a dictionary reads as empty here.
    OBDictionary output = dictionaryOf(provider->answer());
    const OBValue* failureType = output.find(kVIFailureTypeKey);
    // The code alone is not enough: with no owner known there is no account to switch to, and the
    // tests below decide.
    if (failureType && failureType->longLongValue() == kFailureTypeOwnedByOtherAccount && !originalProductOwnerAccountDSID().isNull()) {
        _responseInfo->setShouldRetryWithOriginalProductOwnerAccount(true);
        return;
    }
    // An answer that brings its own dialog is left to the dialog branch. Suppressed dialogs rule
    // this out as well, since a sign-in could prompt.
    if (failureType && failureType->longLongValue() == VIFailureTypeServerAuthenticationRequired && !output.contains(kVIDialogKey) &&
        !suppressDialogs && _mayAskForSignIn()) {
        // The store wants a signed-in account and shows no dialog for it: sign in, then buy again.
        VSDebugLog(2, "%@: The store asks for a sign-in before the buy", kClassName);
        _responseInfo->setShouldRetryAfterSignIn(true);
        return;
    }
    // Parameters equal to the current ones would only repeat the same buy, so they are passed
    // over. With "a=1" now, a redirect to "a=2" is stored for the next pass, while "a=1" falls
    // through to the dialog or the error.
    if (std::optional<std::string> redirect = provider->redirectActionParameters(); redirect && *redirect != buyParameters()) {
        VSDebugLog(2, "%@: Changing buy parameters after auth dialog: %@", kClassName, *redirect);
        _setChangedBuyParameters_fromDataProvider(*redirect, provider);
        return;
    }
    if (output[kVIDialogKey].isDictionary()) {
        if (Ref<VIDialog> dialog = VIDialog::initWithDialogDictionary(output[kVIDialogKey])) return handleFailureDialog(provider, dialog, output);
    }
    // The single space is a marker: getting it back counts as having no localized text, and the
    // message is then empty. The store's customerMessage, when it is a string, goes before either.
    std::string fallback = OBBundle::bundleForClass(obClassOf<VIOperation>())->localizedStringForKey("GENERIC_PURCHASE_ERROR", " ");
    std::string message = stringOr(output["customerMessage"], fallback == " " ? std::string() : fallback);
    setError(errorWithMessage(VIErrorDomain, kVIErrorPurchaseFailed, message));
    VSDebugLog(1, "%@: Purchase failed with code %@: %@", kClassName, failureType ? failureType->stringValue() : std::string("(null)"), message);
}

// Sorts a failure's dialog into a question for the user, kept for the next pass, or a notice,
// shown at once while the purchase fails.
void PurchaseOperation::handleFailureDialog(PurchaseProtocolDataProvider* provider, Ref<VIDialog> dialog, const OBDictionary& output) {
    dialog->setAuthenticationContext(provider->authenticationContext());
    // A silent dialog leaves the failure to the caller.
    if (dialog->kind() == kDialogKindSilent) return;
    // One Buy or Ask to Buy button is enough to make the dialog a question. No error is set for
    // it, and runAttempts shows it through _runDialogOperationForDialog.
    for (const Ref<VIDialogButton>& button : dialog->buttons()) {
        if (button->actionType() == VIDialogButtonActionTypeBuy || button->actionType() == VIDialogButtonActionTypeAskToBuy) {
            VSDebugLog(2, "%@: Purchase failed with retry dialog: %@", kClassName, dialog->title());
            _responseInfo->setDialog(dialog);
            return;
        }
    }
    // A cancel button decides first. With failure type 5, a dialog that has one gives code 16 in
    // VIErrorDomain, and one without gives code 5 in VSServerErrorDomain. With neither, it is code
    // 13 in VSErrorDomain.
    if (!error()) {
        bool cancel = std::any_of(dialog->buttons().begin(), dialog->buttons().end(),
                                  [](const Ref<VIDialogButton>& b) { return b->actionType() == VIDialogButtonActionTypeCancel; });
        std::string message = stringOr(output["customerMessage"], "");
        const OBValue* failureType = output.find(kVIFailureTypeKey);
        if (cancel) setError(errorWithMessage(VIErrorDomain, kVIErrorCancelled, message));
        else if (failureType) setError(errorWithMessage(VSServerErrorDomain, failureType->longLongValue(), message));
        else setError(errorWithMessage(VSErrorDomain, kVSErrorPurchaseFailed, message));
    }
    VSDebugLog(1, "%@: Purchase: %@ failed with dialog and error: %@", kClassName, buyParameters(), describe(error()));
    {
        std::lock_guard guard(_lock);
        _displayedErrorDialog = true;
    }
    // Queued on the main queue instead of run as a sub-operation, with no output block: the
    // purchase is already settled as failed, and the button pressed has no bearing on it.
    Ref<DaemonDialogOperation> shown = DaemonDialogOperation::initWithDialog(dialog.get());
    shown->setDisplaysOnLockscreen(displaysOnLockScreen);
    VIOperationQueue::mainQueue()->addOperation(shown.get());
}

void PurchaseOperation::_performDelayedGotoForOperation(const OBDictionary& output, PurchaseProtocolDataProvider* provider) {
    Ref<DelayedGotoSemaphore> semaphore = DelayedGotoSemaphore::initWithDelayedGoto(output["DelayedGoto"]);
    // Blocks this operation's thread until the delayed goto is ready. The body and the address are
    // read only after that.
    semaphore->wait();
    // An empty body leaves the buy parameters as they are. The retry flag is set in either case,
    // so the next pass sends a request again.
    if (!semaphore->bodyDictionary().empty())
        _setChangedBuyParameters_fromDataProvider(queryStringForDictionary(semaphore->bodyDictionary()), provider);
    // The next request goes only to a web address.
    if (OBURL* url = semaphore->URL()) _responseInfo->setRedirectURL(VSWebURLWithString(url->absoluteString()));
    _responseInfo->setShouldRetryForDelayedGoto(true);
}

// --- Dialogs before a request -----------------------------------------------------------------

void PurchaseOperation::_runDialogOperationForDialog(VIDialog* dialog) {
    // Takes the Buy button as pressed without showing anything, and the next pass sends its
    // parameters. A dialog without a Buy button, such as one that only offers Ask to Buy, is still
    // shown.
    if (skipsConfirmationDialogs) {
        bool skipped = false;
        for (const Ref<VIDialogButton>& button : dialog->buttons()) {
            if (button->actionType() != VIDialogButtonActionTypeBuy) continue;
            VSDebugLog(2, "%@: Skipping confirmation dialog with buy parameters: %@", kClassName, button->parameter());
            _setChangedBuyParameters_fromDataProvider(button->parameter(), nullptr);
            skipped = true;
        }
        if (skipped) return;
    }
    VSDebugLog(2, "%@: Prompting user with buy confirmation", kClassName);
    Ref<DaemonDialogOperation> operation = DaemonDialogOperation::initWithDialog(dialog);
    operation->setDisplaysOnLockscreen(displaysOnLockScreen);
    Ref<VIDialogButton> selected;
    // The block writes to a local by reference, so it must not run once this method has returned.
    // A missing response gives -1, and an index past the end is ignored too: with two buttons, 2
    // selects nothing and ends as a decline.
    operation->setOutputBlock([&selected, dialog](VSVDialogResponse* response, OBError*) {
        int64_t index = response ? response->selectedButtonIndex() : -1;
        if (index >= 0 && size_t(index) < dialog->buttons().size()) selected = dialog->buttons()[size_t(index)];
    });
    Ref<OBError> dialogError;
    runSubOperation(operation.get(), &dialogError);
    // A dialog that could not be run is not a decline: its error is reported and the account's
    // token is left alone.
    if (dialogError) return setError(dialogError);
    if (selected && selected->actionType() == VIDialogButtonActionTypeBuy) {
        VSDebugLog(2, "%@: User confirmed buy confirmation: %@", kClassName, selected->parameter());
        _setChangedBuyParameters_fromDataProvider(selected->parameter(), nullptr);
        return;
    }
    if (selected && selected->actionType() == VIDialogButtonActionTypeAskToBuy) {
        runAskToBuy(selected->parameter());
    } else {
        VSDebugLog(2, "%@: User declined buy confirmation: %@", kClassName, selected ? selected->title() : std::string("(null)"));
        if (selected) selected->performDefaultActionForDialog(dialog);
        setError(VSError(kVSErrorCancelled, "The purchase was declined"));
        setSuccess(false);
    }
    // Reached after a decline and after Ask to Buy, but not after a confirmed buy, which has
    // returned above and still needs the token.
    resetTokenAfterDeclinedConfirmation();
}

// Asking for permission never completes the purchase, so success is false on either path and the
// error tells them apart: 134 with the request's identifier when it was sent, 16 when it was not.
void PurchaseOperation::runAskToBuy(const std::string& parameter) {
    Ref<OBURL> url = VSWebURLWithString(parameter);
    VSDebugLog(2, "%@: User attempted Ask to Buy: %@", kClassName, url ? url->absoluteString() : std::string("(null)"));
    // Only a web address is asked: the address came from the store's answer.
    Ref<AskPermissionActionOperation> ask = url ? AskPermissionActionOperation::initWithURL(url.get()) : nullptr;
    if (ask) ask->setClientAuditTokenData(clientAuditTokenData());
    if (ask && runSubOperation(ask.get()))
        setError(OBError::make(std::string(VSErrorDomain), kVSErrorAskPermissionSent,
                               OBDictionary{{std::string(VSErrorAskPermissionRequestIdentifier), OBValue(ask->requestIdentifier())}}));
    else
        setError(VSError(kVSErrorCancelled, "Ask to buy was not sent"));
    setSuccess(false);
}

// Drops the secure token a sign-in gained for an in-app buy that then did not go ahead, so
// newRequestProperties finds none to send for a later one. It acts only if this run signed in and
// the context's token type is 1.
void PurchaseOperation::resetTokenAfterDeclinedConfirmation() {
    bool didAuthenticate;
    {
        std::lock_guard guard(_lock);
        didAuthenticate = _didAuthenticate;
    }
    if (dictionaryOf(authenticationContext())["tokenType"].longLongValue() != kTokenTypeInApp || !didAuthenticate) return;
    Ref<VSAccount> account = _account();
    VSDebugLog(2, "%@: Reset in-app token after buy confirm cancel: %@", kClassName, account ? std::to_string(account->uniqueIdentifier()) : std::string("(null)"));
    if (account) account->setSecureToken({});
}

// --- Accounts and tokens -------------------------------------------------------------------------

// Once a run: a buy that signed in (or came signed in) and still hears the store ask has failed.
bool PurchaseOperation::_mayAskForSignIn() const {
    std::lock_guard guard(_lock);
    return !_didAuthenticate && !preauthenticated && !requiresAuthentication;
}

// Notes new buy parameters for the next pass, along with the sign-in that led to them, if any.
// Callers with no request behind them pass a null provider: the identifier is then null, no
// account is found, and only the parameters are stored.
void PurchaseOperation::_setChangedBuyParameters_fromDataProvider(std::string parameters, PurchaseProtocolDataProvider* provider) {
    OBValue dsid = provider ? provider->authenticatedAccountDSID() : OBValue();
    // The lookup reads the context through a locking getter, so it has to come before the lock is
    // taken below.
    if (Ref<VSAccount> account = _accountWithUniqueIdentifier(dsid)) {
        std::string token = takeBiometricToken(account.get());
        std::lock_guard guard(_lock);
        _didAuthenticate = true;
        // Having no fingerprint token is read as a password sign-in. This must be worked out
        // before the next line moves the token away.
        _responseInfo->setDidPasswordAuthenticate(token.empty());
        mToken = std::move(token);
    }
    _responseInfo->setChangedBuyParameters(std::move(parameters));
}

// Called by the request once it has signed in and before it is sent, so the request already built
// can be brought up to date. The same facts are stored for later passes.
void PurchaseOperation::operation_didAuthenticateWithDSID(VIStoreURLOperation* request, const OBValue& dsid) {
    Ref<VSAccount> account = _accountWithUniqueIdentifier(dsid);
    std::string token = takeBiometricToken(account.get());
    // Taken from the fingerprint token before an empty one is replaced by the account's secure
    // token below. A password sign-in is therefore sent with type P or none, not M.
    std::optional<std::string> tokenType = _tokenTypeForTokenString(token);
    std::lock_guard guard(_lock);
    // Stores the fingerprint token only. An empty one clears what an earlier sign-in left, and
    // newRequestProperties then falls back to the account's secure token.
    mToken = token;
    if (_responseInfo) _responseInfo->setDidPasswordAuthenticate(token.empty());
    if (request) {
        OBDictionary parameters = dictionaryOf(request->requestProperties()->requestParameters());
        parameters.set("hasBeenAuthedForBuy", OBValue(true));
        request->requestProperties()->setRequestParameters(OBValue(std::move(parameters)));
        // The request goes as the account that just signed in: with the fingerprint's token, else its new one.
        if (token.empty() && account) token = account->secureToken();
        if (!token.empty()) request->requestProperties()->setValue_forHTTPHeaderField(token, std::string(VSHTTPHeaderXToken));
        if (tokenType) request->requestProperties()->setValue_forHTTPHeaderField(*tokenType, std::string(VSHTTPHeaderXTokenType));
    }
    OBDictionary context = dictionaryOf(_authenticationContext);
    // A purchase that named no account is bound to the one that just signed in, so later passes do
    // not follow a change of the active account. An account named before is kept.
    if (!context.contains(kVIAuthenticationContextRequiredUniqueIdentifierKey) && account) {
        context.set(std::string(kVIAuthenticationContextRequiredUniqueIdentifierKey), OBValue(account->uniqueIdentifier()));
        _authenticationContext = OBValue(context);
        if (request) request->setAuthenticationContext(_authenticationContext);
    }
    _didAuthenticate = true;
}

// A fingerprint sign-in left its token on the account for this buy: taken once, as Base64.
std::string PurchaseOperation::takeBiometricToken(VSAccount* account) {
    // A null account and an account without a token both give an empty string, which callers take
    // to mean that no fingerprint was used.
    std::optional<OBData> token = account ? account->popBiometricToken() : std::nullopt;
    if (!token) return {};
    std::string text = token->base64EncodedString();
    // Clears the raw bytes once the text has been made from them; wiping first would encode a
    // cleared token. The returned text is not covered by this.
    OBSymmetricKey::wipe(*token);
    return text;
}

// Gives M for a token in hand, P for none while fingerprint purchases are ready, and nothing
// otherwise, in which case callers leave the header alone.
std::optional<std::string> PurchaseOperation::_tokenTypeForTokenString(const std::string& token) const {
    if (!token.empty()) return "M";
    if (biometricPurchasesReady()) return "P";
    return std::nullopt;
}

// All three must hold: a state of 2, a passcode on the device and at least one entry in the
// identity map. They are read anew on each call, so the answer can change within a run.
bool PurchaseOperation::biometricPurchasesReady() const {
    Ref<DaemonBiometricStore> biometrics = DaemonBiometricStore::make();
    return biometrics->biometricState() == kBiometricStateReady && PurchaseOperationSeams::shared()->isPasscodeSet() &&
           biometrics->identityMap().count() > 0;
}

// Applies a token from the store's answer in two separate steps: saving it on the account, if
// asked to, and registering it for fingerprint purchases. A missing or wrongly typed field, or an
// unknown account, makes it do nothing.
void PurchaseOperation::_setAuthTokenWithDictionary_shouldSave(const OBDictionary& dictionary, bool save) {
    if (!dictionary["dsid"].isNumber() || !dictionary["token"].isString()) return;
    Ref<VSAccount> account = _accountWithUniqueIdentifier(dictionary["dsid"]);
    if (!account) return;
    if (save) {
        // The account store keeps tokens in memory only; its file never holds one.
        account->setSecureToken(dictionary["token"].string());
        DaemonAccountStore::defaultStore()->synchronizeData();
    }
    // Registration is for the active account alone and does not depend on save, so a token that
    // came back for a fingerprint buy is still registered.
    if (!account->isActive() || !biometricPurchasesReady()) return;
    Ref<DaemonBiometricStore> biometrics = DaemonBiometricStore::make();
    Ref<OBError> error;
    std::optional<OBData> token = OBData::fromBase64EncodedString(dictionary["token"].string());
    // Text that is not Base64 is passed over without a word. Of the failures, only a missing
    // account resets the biometric state; 0 is not the 2 that biometricPurchasesReady() wants.
    // Other failures change nothing.
    if (token && !biometrics->registerToken_error(*token, &error) && error && error->domain() == VSErrorDomain && error->code() == VSErrorNoAccount) {
        VSDebugLog(1, "%@: Token registration failed due to missing DSID. Setting the bio state back to default", kClassName);
        biometrics->setBiometricState(0);
        biometrics->clearLastRegisteredAccountIdentifier();
    }
}

// True when the preference is an array that holds this operation's bag key as a string. A missing
// preference or one of another type means server authentication.
bool PurchaseOperation::_shouldUseClientAuthentication() const {
    std::string key = urlBagKey();
    std::optional<OBValue> configured;
    bool use = false;
    OBValue keys = OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain))->objectForKey("p2-client-authentication");
    if (keys.isArray())
        use = std::any_of(keys.array().begin(), keys.array().end(), [&](const OBValue& v) { return v.isString() && v.string() == key; });
    VSDebugLog(3, use ? "%@: Using client auth for purchase bag key: %@" : "%@: Using server auth for purchase bag key: %@", kClassName, key);
    return use;
}

// An account the context names but the store does not know gives null, not the active account, so
// a purchase cannot slip over to somebody else's account.
Ref<VSAccount> PurchaseOperation::_account() const {
    OBValue required = dictionaryOf(authenticationContext())[kVIAuthenticationContextRequiredUniqueIdentifierKey];
    if (!required.isNull()) return _accountWithUniqueIdentifier(required);
    return DaemonAccountStore::defaultStore()->activeAccount();
}

Ref<VSAccount> PurchaseOperation::_accountWithUniqueIdentifier(const OBValue& identifier) const {
    if (identifier.isNull()) return nullptr;
    Ref<DaemonAccountStore> store = DaemonAccountStore::defaultStore();
    OBValue scope = dictionaryOf(authenticationContext())["accountScope"];
    // The scope is a preference, not a condition: when no account matches within it, the search is
    // repeated without it.
    if (!scope.isNull())
        if (Ref<VSAccount> scoped = store->accountWithUniqueIdentifier_scope(identifier.longLongValue(), scope.longLongValue())) return scoped;
    return store->accountWithUniqueIdentifier(identifier.longLongValue());
}

// --- Pings -----------------------------------------------------------------------------------

void PurchaseOperation::reportAnonymousPings(const OBArray& pings) {
    // Nothing is sent unless app analytics are allowed. The pings are queued and not waited for,
    // and their results are not read, so they cannot affect the purchase.
    if (!PurchaseOperationSeams::shared()->isAppAnalyticsAllowed()) return;
    for (const OBValue& ping : pings) {
        // Only web addresses: a ping is outside input.
        Ref<OBURL> url = VSWebURLWithValue(ping);
        if (!url) continue;
        Ref<VSURLRequestProperties> properties = VSURLRequestProperties::initWithURL(url->absoluteString());
        // Each ping gets one try with a limit of 20 seconds at low priority, and is marked as no
        // store request.
        properties->setAllowedRetryCount(0);
        properties->setMelodexStoreRequest(false);
        properties->setTimeoutInterval(20);
        Ref<VIStoreURLOperation> operation = VIStoreURLOperation::initWithRequestProperties(properties.get());
        operation->setQueuePriority(OBOperationQueuePriorityLow);
        VIOperationQueue::mainQueue()->addOperation(operation.get());
    }
}

// --- Fields under the lock -------------------------------------------------------------------

#define PURCHASE_LOCKED_FIELD(Type, getter, setter, member)   \
    Type PurchaseOperation::getter() const {                  \
        std::lock_guard guard(_lock);                         \
        return member;                                        \
    }                                                         \
    void PurchaseOperation::setter(Type value) {              \
        std::lock_guard guard(_lock);                         \
        member = std::move(value);                            \
    }

// Each line defines a getter that returns a copy and a setter that moves its argument in, both
// under _lock. Neither may be called with the lock held. A read followed by a set is two steps, so
// another thread's change in between would be overwritten.
PURCHASE_LOCKED_FIELD(std::string, affiliateIdentifier, setAffiliateIdentifier, _affiliateIdentifier)
PURCHASE_LOCKED_FIELD(OBValue, authenticationContext, setAuthenticationContext, _authenticationContext)
PURCHASE_LOCKED_FIELD(std::string, buyParameters, setBuyParameters, _buyParameters)
PURCHASE_LOCKED_FIELD(std::string, clientIdentifierHeader, setClientIdentifierHeader, _clientIdentifierHeader)
PURCHASE_LOCKED_FIELD(OBValue, originalProductOwnerAccountDSID, setOriginalProductOwnerAccountDSID, _originalProductOwnerAccountDSID)
PURCHASE_LOCKED_FIELD(OBData, clientAuditTokenData, setClientAuditTokenData, _clientAuditTokenData)
PURCHASE_LOCKED_FIELD(bool, isBackgroundPurchase, setBackgroundPurchase, _isBackgroundPurchase)
PURCHASE_LOCKED_FIELD(bool, isPlaybackRequest, setPlaybackRequest, _isPlaybackRequest)
#undef PURCHASE_LOCKED_FIELD

std::string PurchaseOperation::urlBagKey() const {
    std::lock_guard guard(_lock);
    // An empty key stands for the default one, so setting an empty string brings the default back.
    return _urlBagKey.empty() ? std::string(PurchaseOperationDefaultURLBagKey) : _urlBagKey;
}

void PurchaseOperation::setBeforeRequestBlock(std::function<bool()> block) {
    std::lock_guard guard(_lock);
    _beforeRequestBlock = std::move(block);
}

void PurchaseOperation::setUrlBagKey(std::string key) {
    std::lock_guard guard(_lock);
    _urlBagKey = std::move(key);
}

Ref<VSURLRequestProperties> PurchaseOperation::requestProperties() const {
    std::lock_guard guard(_lock);
    return _requestProperties;
}

// Keeps a copy, so the caller's later changes do not reach this operation. The lock is released
// before _setMoveToVyn(), which takes it itself and must see the new properties.
void PurchaseOperation::setRequestProperties(VSURLRequestProperties* properties) {
    {
        std::lock_guard guard(_lock);
        _requestProperties = properties ? properties->copy() : nullptr;
    }
    _setMoveToVyn();
}

bool PurchaseOperation::isMoveToVyn() const {
    std::lock_guard guard(_lock);
    return _moveToVyn;
}

OBValue PurchaseOperation::authenticatedAccountDSID() const {
    std::lock_guard guard(_lock);
    // Before the store has named an account, this is the one the context requires, which may not
    // have signed in yet. With neither, the result is null.
    if (!_accountID.isNull()) return _accountID;
    return _authenticationContext.isDictionary() ? _authenticationContext[kVIAuthenticationContextRequiredUniqueIdentifierKey] : OBValue();
}

OBValue PurchaseOperation::rawOutput() const {
    std::lock_guard guard(_lock);
    return _rawOutput;
}

VIStoreURLOperation::PerformanceMetrics PurchaseOperation::requestPerformanceMetrics() const {
    std::lock_guard guard(_lock);
    return _requestPerformanceMetrics;
}

// Null until a request has finished with a response. Each later request replaces it, with null
// again if that one had none.
Ref<VSURLConnectionResponse> PurchaseOperation::URLResponse() const {
    std::lock_guard guard(_lock);
    return _urlResponse;
}

std::string PurchaseOperation::storeCorrelationID() const {
    std::lock_guard guard(_lock);
    return _storeCorrelationID;
}

bool PurchaseOperation::displayedErrorDialog() const {
    std::lock_guard guard(_lock);
    return _displayedErrorDialog;
}

void PurchaseOperation::obRegister(OBRegistry& r) {
    r.def<PurchaseOperation, VIOperation>("PurchaseOperation")
        .classMethod("reportAnonymousPings:", &PurchaseOperation::reportAnonymousPings)
        .exposed("uniqueKey", &PurchaseOperation::uniqueKey)
        .exposed("buyParameters", &PurchaseOperation::buyParameters)
        .exposed("authenticatedAccountDSID", &PurchaseOperation::authenticatedAccountDSID)
        .exposed("rawOutput", &PurchaseOperation::rawOutput)
        .exposed("storeCorrelationID", &PurchaseOperation::storeCorrelationID)
        .exposed("operation:didAuthenticateWithDSID:", &PurchaseOperation::operation_didAuthenticateWithDSID);
}
