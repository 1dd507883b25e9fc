#include "vendord/accounts/authenticate/AuthenticateAttemptOperation.h"

#include "platform/core/OBClass.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBSymmetricKey.h"
#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/frameworks/storefw/VIDevice.h"
#include "platform/frameworks/storefw/VIStoreURLOperation.h"
#include "platform/frameworks/storefw/VIURLBag.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSURLBagContext.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "platform/frameworks/tradewell/VSVCookieStorage.h"
#include "platform/net/OBHTTPURLResponse.h"
#include "vendord/accounts/UpdateAccountPasswordSettingsOperation.h"
#include "vendord/accounts/authenticate/CreateAccountOperation.h"
#include "vendord/accounts/authenticate/CreateAccountPromptOperation.h"
#include "vendord/accounts/DaemonAccountStore.h"
#include "vendord/accounts/DaemonBiometricStore.h"
#include "vendord/frame/AnalyticsRecordingOperation.h"
#include "vendord/frame/DaemonProtocolDataProvider.h"
#include "vendord/frame/DaemonServiceSeams.h"
#include "vendord/frame/DistributedNotificationCenter.h"

#include <chrono>

OB_REGISTERS(AuthenticateAttemptOperation);

namespace {
const std::string kClassName = "AuthenticateAttemptOperation";
constexpr int64_t kErrorCancelled = 16;
constexpr int64_t kErrorPromptFailed = 4;
constexpr std::string_view kAuthenticateSubmittedNotification = "com.orivane.vendord.authenticatesubmitted";
constexpr std::string_view kWillDisplayDialogNotification = "com.orivane.vendord.willdisplaydialog";
constexpr std::string_view kDidDismissDialogNotification = "com.orivane.vendord.diddismissdialog";
constexpr std::string_view kContentType = "application/x-orivane-plist";
constexpr std::string_view kAltDSIDHeader = "X-Orivane-ADSID";

Ref<OBError> wrapping(int64_t code, std::string_view description, const Ref<OBError>& underlying) {
    return OBError::make(std::string(VSErrorDomain), code,
                         OBDictionary{{std::string(OBLocalizedDescriptionKey), OBValue(std::string(description))},
                                      {std::string(OBUnderlyingErrorKey), OBValue(underlying)}});
}

void postDistributed(std::string_view name) {
    if (DistributedNotificationCenter* center = DistributedNotificationCenter::defaultCenter()) center->postNotificationName(name);
}

std::string millisecondsNow() {
    using namespace std::chrono;
    return std::to_string(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

// The reason format with the account name in place of "%@"; "" without a name or a format.
std::string formatted(const std::string& format, const std::string& name) {
    size_t at = format.find("%@");
    if (format.empty() || name.empty() || at == std::string::npos) return {};
    return format.substr(0, at) + name + format.substr(at + 2);
}
}  // namespace

AuthenticateAttemptOperation::AuthenticateAttemptOperation(int64_t attempt, Ref<VSAuthenticationContext> context)
    : _attemptNumber(attempt), _authenticationContext(std::move(context)) {}

Ref<AuthenticateAttemptOperation> AuthenticateAttemptOperation::initWithAttemptNumber_context(int64_t attempt,
                                                                                           const VSAuthenticationContext* context) {
    Ref<VSAuthenticationContext> copied = context ? context->copy()
                                                  : VSAuthenticationContext::initWithAccount(DaemonAccountStore::defaultStore()->activeAccount().get());
    return adopt(new AuthenticateAttemptOperation(attempt, copied));
}

int64_t AuthenticateAttemptOperation::attemptNumber() const { return _attemptNumber; }
Ref<VSAuthenticationContext> AuthenticateAttemptOperation::authenticationContext() const { return _authenticationContext; }

Ref<VSAuthenticationResponse> AuthenticateAttemptOperation::authenticationResponse() const {
    std::lock_guard guard(_lock);
    return _authenticationResponse;
}

void AuthenticateAttemptOperation::setAuthenticationResponse(Ref<VSAuthenticationResponse> response) {
    std::lock_guard guard(_lock);
    _authenticationResponse = std::move(response);
}

AuthenticateAttemptOperation::~AuthenticateAttemptOperation() { OBSymmetricKey::wipe(_biometricToken); }

OBData AuthenticateAttemptOperation::biometricToken() const {
    std::lock_guard guard(_lock);
    return _biometricToken;
}

std::string AuthenticateAttemptOperation::clientIdentifier() const {
    std::lock_guard guard(_lock);
    return _clientIdentifier;
}

void AuthenticateAttemptOperation::setClientIdentifier(std::string identifier) {
    std::lock_guard guard(_lock);
    _clientIdentifier = std::move(identifier);
}

Ref<SignInResponse> AuthenticateAttemptOperation::signInResponse() const {
    std::lock_guard guard(_lock);
    return _signInResponse;
}

void AuthenticateAttemptOperation::setSignInResponse(Ref<SignInResponse> response) {
    std::lock_guard guard(_lock);
    _signInResponse = std::move(response);
}

bool AuthenticateAttemptOperation::didFallbackToPassword() const {
    std::lock_guard guard(_lock);
    return _didFallbackToPassword;
}

void AuthenticateAttemptOperation::recordEvent(OBDictionary event) {
    std::lock_guard guard(_lock);
    _accumulatedMetricsEvents.push_back(OBValue(std::move(event)));
}

Ref<VSAccount> AuthenticateAttemptOperation::_account() const {
    std::optional<int64_t> dsid = _authenticationContext->requiredUniqueIdentifier();
    if (!dsid) return nullptr;
    Ref<DaemonAccountStore> store = DaemonAccountStore::defaultStore();
    Ref<VSAccount> account;
    if (_authenticationContext->accountScope() != 0)
        account = store->accountWithUniqueIdentifier_scope(*dsid, _authenticationContext->accountScope());
    return account ? account : store->accountWithUniqueIdentifier(*dsid);
}

// --- Run ---------------------------------------------------------------------------------------

void AuthenticateAttemptOperation::run() {
    const VSAuthenticationContext& context = *_authenticationContext;
    VSDebugLog(2, "%@: Authenticating with context: %@", kClassName, context.description());
    Ref<OBError> error;
    bool success = false;
    if (!context.accountName().empty() && !context.initialPassword().empty() && _attemptNumber == 0) {
        Ref<SignInResponse> response = SignInResponse::initWithResponseType(SignInResponseTypeCredentials);
        response->setPassword(context.initialPassword());
        response->setUserName(context.accountName());
        response->setAltDSID(context.altDSID());
        response->setSingleSignOnCredential(context.initialPassword());
        setSignInResponse(response);
        VSDebugLog(2, "%@: Using initial password for first attempt", kClassName);
        success = _sendAuthenticateRequest(&error);
    } else if (context.shouldSuppressDialogs()) {
        VSDebugLog(1, "%@: Skipping suppressed auth dialog", kClassName);
    } else if (!_signInWithBiometrics(&success, &error)) {
        success = _promptForCredentials(&error) && _sendAuthenticateRequest(&error);
    }
    _setStoreFront();
    _sendMetrics();
    setError(error);
    setSuccess(success);
}

void AuthenticateAttemptOperation::cancelRunningWork() {
    Ref<PSAuthenticationController> prompt;
    {
        std::lock_guard guard(_lock);
        prompt = _prompt;
    }
    if (prompt) prompt->cancel();
}

// --- Credentials ------------------------------------------------------------------------------

bool AuthenticateAttemptOperation::_promptForCredentials(Ref<OBError>* outError) {
    const VSAuthenticationContext& context = *_authenticationContext;
    setSignInResponse(SignInResponse::make());
    Ref<OBError> error;
    if (context.accountName().empty() && context.canCreateNewAccount()) {
        if (_runCreateAccountPrompt(&error) && signInResponse()->signInResponseType() == SignInResponseTypeCredentials)
            _promptWithAuthenticationController(&error);
    } else {
        _promptWithAuthenticationController(&error);
    }
    Ref<SignInResponse> response = signInResponse();
    // The store client creates the account; whether it opened is not the sign-in's outcome.
    if (response->signInResponseType() == SignInResponseTypeCreateAccount)
        runSubOperation(CreateAccountOperation::initWithAuthenticationContext(&context).get());
    if (outError) *outError = error;
    return !error && response->signInResponseType() == SignInResponseTypeCredentials;
}

// The question whether to use an existing account or create one.
bool AuthenticateAttemptOperation::_runCreateAccountPrompt(Ref<OBError>* outError) {
    Ref<CreateAccountPromptOperation> prompt = CreateAccountPromptOperation::initWithAuthenticationContext(_authenticationContext.get());
    bool ran = runSubOperation(prompt.get(), outError);
    int64_t type = prompt->responseType();
    if (ran) signInResponse()->setSignInResponseType(type);
    static const std::pair<int64_t, OBDictionary> events[] = {
        {SignInResponseTypeCancelled, {{"targetId", "cancel"}, {"actionType", "cancel"}, {"result", "failure"}}},
        {SignInResponseTypeCredentials, {{"targetId", "useExisting"}, {"actionType", "navigate"}, {"result", "success"}}},
        {SignInResponseTypeCreateAccount, {{"targetId", "createNewAccount"}, {"actionType", "navigate"}, {"result", "unknown"}}},
    };
    for (const auto& [eventType, fields] : events) {
        if (eventType != type) continue;
        OBDictionary event{{"eventType", "dialog"}, {"dialogType", "signIn"}, {"dialogId", "existingOrCreate"}};
        for (const auto& [key, value] : fields) event.set(key, value);
        recordEvent(std::move(event));
    }
    return ran;
}

bool AuthenticateAttemptOperation::_promptWithAuthenticationController(Ref<OBError>* outError) {
    const VSAuthenticationContext& context = *_authenticationContext;
    Ref<PSAuthenticationContext> prompt = PSAuthenticationContext::make();
    // A reason the fingerprint step chose stands before the context's.
    const std::string& base = _biometricReason.empty() ? context.reasonDescription() : _biometricReason;
    std::string reason = formatted(base, context.accountName());
    prompt->reason = reason.empty() ? base : reason;
    prompt->serviceType = 2;
    prompt->username = context.accountName();
    prompt->isUsernameEditable = context.accountName().empty();
    prompt->isCreateAccountAllowed = context.canCreateNewAccount();
    if (context.requiredUniqueIdentifier()) prompt->DSID = std::to_string(*context.requiredUniqueIdentifier());
    prompt->altDSID = context.altDSID();
    prompt->isProxyingForApp = true;
    prompt->proxiedAppName = clientIdentifier();
    prompt->shouldForceInteractiveAuth = true;

    Ref<PSAuthenticationController> controller = PSAuthenticationController::make();
    controller->setDelegate(this);
    {
        std::lock_guard guard(_lock);
        _prompt = controller;
    }
    if (isCancelled()) controller->cancel();
    postDistributed(kWillDisplayDialogNotification);
    auto done = OBDispatchSemaphore::make(0);
    OBDictionary results;
    Ref<OBError> failure;
    controller->authenticateWithContext_completion(prompt, [&, done](const OBDictionary& answered, const Ref<OBError>& error) {
        results = answered;
        failure = error;
        done->signal();
    });
    done->wait(OBDispatchTimeForever);
    postDistributed(kDidDismissDialogNotification);
    {
        std::lock_guard guard(_lock);
        _prompt = nullptr;
    }

    Ref<SignInResponse> response = SignInResponse::make();
    Ref<OBError> error;
    if (failure && failure->code() == PSAuthenticationErrorCreateAccount) {
        response->setSignInResponseType(SignInResponseTypeCreateAccount);
    } else if (failure && failure->code() == PSAuthenticationErrorUserCancelled) {
        response->setSignInResponseType(SignInResponseTypeCancelled);
        error = wrapping(kErrorCancelled, "The sign-in was cancelled.", failure);
    } else if (failure) {
        error = wrapping(kErrorPromptFailed, "The sign-in prompt failed.", failure);
    } else {
        response->setSignInResponseType(SignInResponseTypeCredentials);
        response->setUserName(results[PSAuthenticationUsernameKey].stringValue());
        response->setPassword(results[PSAuthenticationPasswordKey].stringValue());
        response->setAltDSID(results[PSAuthenticationAltDSIDKey].stringValue());
        response->setSingleSignOnCredential(response->password());
    }
    setSignInResponse(response);

    OBDictionary event{{"eventType", "dialog"}, {"dialogType", "signIn"},
                       {"dialogId", context.accountName().empty() ? "usernamePassword" : "password"}};
    if (!error) {
        event.set("targetId", "ok"), event.set("actionType", "ok"), event.set("result", "success");
    } else if (error->code() == kErrorCancelled) {
        event.set("targetId", "cancel"), event.set("actionType", "cancel"), event.set("result", "failure");
    } else {
        event.set("targetId", "ok"), event.set("actionType", "enterPassword"), event.set("result", "failure");
    }
    OBValue attempts = prompt->clientInfo()["metricsAuthenticationAttempts"];
    if (attempts.isArray()) event.set("userActions", attempts);
    recordEvent(std::move(event));
    if (outError) *outError = error;
    return !error;
}

bool AuthenticateAttemptOperation::authenticationController_shouldContinueWithAuthenticationResults_error_forContext(
    PSAuthenticationController*, const OBDictionary&, OBError* error, PSAuthenticationContext* context) {
    OBDictionary info = context->clientInfo();
    OBValue attempts = info["metricsAuthenticationAttempts"].isArray() ? info["metricsAuthenticationAttempts"] : OBValue(OBArray{});
    OBDictionary attempt{{"targetId", "authenticate"}, {"responseTime", millisecondsNow()}, {"result", error ? "failure" : "success"}};
    if (error) {
        const int64_t code = error->code();
        attempt.set("reason", code == PSAuthenticationErrorTooManyTries        ? "maxNumberOfAttemptsReached"
                              : code == PSAuthenticationErrorPromptUnavailable ? "badServerResponse"
                              : code == PSAuthenticationErrorIncorrectCredentials ? "invalidCredentials"
                                                                                  : "unknown");
    }
    attempts.append(OBValue(attempt));
    info.set("metricsAuthenticationAttempts", attempts);
    context->setClientInfo(std::move(info));
    return !error;
}

// --- The request -----------------------------------------------------------------------------

OBDictionary AuthenticateAttemptOperation::passwordSettings() const {
    Ref<VSAccount> account = _account();
    if (!account) {
        Ref<VSAccount> only;
        int matches = 0;
        for (const Ref<VSAccount>& each : DaemonAccountStore::defaultStore()->accounts())
            if (each->accountName() == _authenticationContext->accountName() && each->accountScope() == _authenticationContext->accountScope())
                only = each, ++matches;
        if (matches == 1) account = only;
    }
    return account ? UpdateAccountPasswordSettingsOperation::newAccountPasswordSettingsDictionary(account->freeDownloadsPasswordSetting(),
                                                                                              account->paidPurchasesPasswordSetting())
                   : UpdateAccountPasswordSettingsOperation::newAccountPasswordSettingsDictionary(1, 1);
}

Ref<VSURLRequestProperties> AuthenticateAttemptOperation::newRequestProperties(bool headless) const {
    const VSAuthenticationContext& context = *_authenticationContext;
    Ref<SignInResponse> response = signInResponse();
    const std::string name = response ? response->userName() : std::string();
    const std::string password = response ? response->password() : std::string();
    const std::string guid = VIDevice::currentDevice()->guid();
    OBDictionary body;
    if (headless) {
        if (!name.empty()) body.set("accountName", name);
        if (!password.empty()) body.set("password", password);
        if (!guid.empty()) body.set("guid", guid);
    } else {
        body.set("attempt", std::to_string(_attemptNumber));
        if (!name.empty()) body.set("orivaneId", name);
        if (!password.empty()) body.set("password", password);
        body.set("rmp", "0");
        if (context.accountName().empty()) body.set("createSession", "true");
        for (const auto& [key, value] : context.requestParameters()) body.set(key, value);
        if (!body.contains("guid") && !guid.empty()) body.set("guid", guid);
    }
    body.set("passwordSettings", passwordSettings());

    Ref<VSURLRequestProperties> properties = VSURLRequestProperties::make();
    properties->setURLBagKey(headless ? "authenticateSrv" : "authenticateAccount");
    properties->setURLBagType(context.accountScope());
    properties->setHTTPMethod("POST");
    properties->setHTTPBody(OBValue(OBPropertyListSerialization::dataWithPropertyList_format_options_error(
                                        OBValue(body), OBPropertyListXMLFormat_v1_0, 0, nullptr)
                                        .value_or(OBData())));
    for (const auto& [field, value] : context.HTTPHeaders()) properties->setValue_forHTTPHeaderField(value.stringValue(), field);
    properties->setValue_forHTTPHeaderField(std::string(kContentType), "Content-Type");
    if (!headless && !context.altDSID().empty()) properties->setValue_forHTTPHeaderField(context.altDSID(), std::string(kAltDSIDHeader));
    properties->setAllowedRetryCount(0);
    properties->setCachePolicy(1);
    properties->setTimeoutInterval(30);
    properties->setMelodexStoreRequest(true);
    const OBValue& clientHeader = context.HTTPHeaders()[VSHTTPHeaderClientIdentifier];
    if (clientHeader.isString()) properties->setClientIdentifier(clientHeader.string());
    return properties;
}

bool AuthenticateAttemptOperation::_shouldUseHeadlessRequest() {
    if (!_authenticationContext->shouldSuppressDialogs()) return false;
    Ref<VSURLBagContext> bagContext = VSURLBagContext::contextWithBagType(_authenticationContext->accountScope());
    Ref<VIURLBag> bag = loadedURLBagWithContext_returningError(bagContext.get(), nullptr);
    return bag && bag->valueForKey("authenticateSrv").isString();
}

bool AuthenticateAttemptOperation::_sendAuthenticateRequest(Ref<OBError>* outError) {
    postDistributed(kAuthenticateSubmittedNotification);
    VSDebugLog(2, "%@: Sending credentials to server", kClassName);
    Ref<VSURLRequestProperties> properties = newRequestProperties(_shouldUseHeadlessRequest());
    Ref<VIStoreURLOperation> operation = VIStoreURLOperation::initWithRequestProperties(properties.get());
    Ref<DaemonProtocolDataProvider> provider = DaemonProtocolDataProvider::provider();
    // The reply is this attempt's to read: its failure types and dialogs are not the framework's to act on.
    provider->setShouldProcessProtocol(false);
    provider->setShouldProcessDialogs(false);
    operation->setDataProvider(provider.get());
    Ref<VSAuthenticationContext> sent = _authenticationContext->copy();
    sent->setInitialPassword("");
    operation->setAuthenticationContext(sent->copyWyreEncoding());
    operation->setDelegate(this);
    Ref<OBError> error;
    bool sentOK = runSubOperation(operation.get(), &error);
    operation->setDelegate(nullptr);
    if (!sentOK) {
        VSDebugLog(1, "%@: The sign-in request failed: %@", kClassName,
                   sanitizedString(error ? error->description() : std::string("no error"), signInResponse()->password()));
        if (outError) *outError = error ? error : VSError(VSErrorUnknown, "The sign-in request failed.");
        return false;
    }
    return _handleResponseFromOperation(operation.get(), outError) && _acceptToken(outError);
}

bool AuthenticateAttemptOperation::_handleResponseFromOperation(VIStoreURLOperation* operation, Ref<OBError>* outError) {
    Ref<OBHTTPURLResponse> URLResponse = operation->response();
    Ref<VSAuthenticationResponse> reply = VSAuthenticationResponse::initWithURLResponse_dictionary(URLResponse.get(), operation->output());
    reply->setURLBagType(_authenticationContext->accountScope());
    setAuthenticationResponse(reply);
    const int64_t type = reply->responseType();
    const bool exchanged = type == 0 || type == 1 || type == 4;
    Ref<OBError> error;
    if (!exchanged) {
        VSDebugLog(1, "%@: Received responseType: %ld, failureType: %@ / %@", kClassName, type, reply->failureType().stringValue(),
                   reply->userMessage());
        if (!reply->failureType().isNull() && reply->failureType().longLongValue() != 0)
            error = OBError::make(std::string(VSServerErrorDomain), reply->failureType().longLongValue(),
                                  reply->userMessage().empty() ? std::string("Cannot sign in") : reply->userMessage());
    }
    int64_t dsid = reply->accountUniqueIdentifier() ? reply->accountUniqueIdentifier()
                                                     : _authenticationContext->requiredUniqueIdentifier().value_or(0);
    if (URLResponse) VSVCookieStorage::sharedStorage()->setCookiesForHTTPResponse_userIdentifier(URLResponse.get(), dsid);
    DaemonServiceSeams::shared()->sendToService("VSVSubscriptionStatusCoordinator", "sharedCoordinator",
                                                "updateWithResponseDictionary:accountIdentifier:", {reply->responseDictionary(), dsid});
    if (reply->responseDictionary()["m-allowed"].isNumber())
        DaemonBiometricStore::make()->setAllowsBiometricOptIn(reply->responseDictionary()["m-allowed"].boolValue());
    {
        std::lock_guard guard(_lock);
        if (!reply->storeFrontIdentifier().empty()) {
            Ref<VSAccount> account = _account();
            if (!account || account->isActive()) _storeFrontIdentifier = reply->storeFrontIdentifier();
        }
    }
    if (!exchanged && outError) *outError = error;
    return exchanged;
}

// The token is outside input: Base64 of a bounded size, or the attempt keeps nothing.
bool AuthenticateAttemptOperation::_acceptToken(Ref<OBError>* outError) {
    Ref<VSAuthenticationResponse> reply = authenticationResponse();
    const std::string& token = reply->token();
    std::optional<OBData> decoded;
    if (token.size() <= (kMaximumTokenBytes / 3 + 1) * 4 + 2) decoded = OBData::fromBase64EncodedString(token);
    if (!token.empty() && (!decoded || decoded->size() > kMaximumTokenBytes)) {
        VSDebugLog(1, "%@: The server's token is not Base64 of at most %ld bytes (%ld characters)", kClassName,
                   int64_t(kMaximumTokenBytes), int64_t(token.size()));
        setAuthenticationResponse(nullptr);
        if (outError) *outError = VSError(VSErrorUnknown, "The store's sign-in reply has an unreadable token.");
        return false;
    }
    VSDebugLog(2, "%@: Signed in as account %lld", kClassName, reply->accountUniqueIdentifier());
    _updateBiometricsAfterSignIn(reply->accountUniqueIdentifier(), decoded);
    return true;
}

void AuthenticateAttemptOperation::_setStoreFront() {
    std::string storeFront;
    int64_t dsid = 0;
    {
        std::lock_guard guard(_lock);
        storeFront = _storeFrontIdentifier;
        dsid = _authenticationResponse && _authenticationResponse->accountUniqueIdentifier()
                   ? _authenticationResponse->accountUniqueIdentifier()
                   : _authenticationContext->requiredUniqueIdentifier().value_or(0);
    }
    if (storeFront.empty()) return;
    VSDebugLog(2, "%@: Setting storefront: %@ after authenticate response for account: %lld", kClassName, storeFront, dsid);
    VSDevice::currentDevice()->setStoreFrontIdentifier_isTransient(storeFront, false);
}

void AuthenticateAttemptOperation::_sendMetrics() {
    OBArray events;
    {
        std::lock_guard guard(_lock);
        events = std::exchange(_accumulatedMetricsEvents, {});
    }
    if (events.empty()) return;
    const OBValue& agent = _authenticationContext->HTTPHeaders()["User-Agent"];
    for (OBValue& event : events)
        if (agent.isString()) event.set("userAgent", agent);
    Ref<AnalyticsRecordingOperation> recording = AnalyticsRecordingOperation::initWithMetricsEvents(std::move(events));
    runSubOperation(recording.get(), nullptr);
}

std::string AuthenticateAttemptOperation::sanitizedString(std::string text, const std::string& password) {
    if (password.empty()) return text;
    for (size_t at = text.find(password); at != std::string::npos; at = text.find(password, at + 4)) text.replace(at, password.size(), "****");
    return text;
}

std::string AuthenticateAttemptOperation::operation_sanitizedStringForString(VIStoreURLOperation*, const std::string& text) const {
    Ref<SignInResponse> response = signInResponse();
    return sanitizedString(text, response ? response->password() : std::string());
}

void AuthenticateAttemptOperation::obRegister(OBRegistry& r) {
    r.def<AuthenticateAttemptOperation, VIOperation>("AuthenticateAttemptOperation")
        .exposed("attemptNumber", &AuthenticateAttemptOperation::attemptNumber)
        .exposed("didFallbackToPassword", &AuthenticateAttemptOperation::didFallbackToPassword)
        .exposed("clientIdentifier", &AuthenticateAttemptOperation::clientIdentifier)
        .exposed("setClientIdentifier:", &AuthenticateAttemptOperation::setClientIdentifier);
}
