#include "vendord/push/PushNotificationRequestOperation.h"

#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/frameworks/storefw/VIDevice.h"
#include "platform/frameworks/storefw/VIStoreURLOperation.h"
#include "platform/frameworks/storefw/VIURLBag.h"
#include "platform/frameworks/tradewell/VSAccount.h"
#include "platform/frameworks/tradewell/VSAuthenticationContext.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSURLBagContext.h"
#include "platform/frameworks/tradewell/VSURLConnectionResponse.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "platform/frameworks/tradewell/VSVPushNotificationParameters.h"
#include "platform/frameworks/tradewell/VSWebURL.h"
#include "platform/net/OBHTTPURLResponse.h"
#include "platform/core/OBURL.h"
#include "vendord/frame/DaemonProtocolDataProvider.h"
#include "vendord/frame/DaemonServiceSeams.h"
#include "vendord/frame/FrameServiceOperation.h"
#include "vendord/push/PushNotificationController.h"
#include "vendord/push/PushNotificationPostProperties.h"

OB_REGISTERS(PushNotificationRequestOperation);
OB_REGISTERS_FN(obRegisterPushNotificationRequestRunner);

namespace {

constexpr char kClassName[] = "PushNotificationRequestOperation";

std::optional<int64_t> activeAccountIdentifier() {
    Ref<VSAccount> account = DaemonServiceSeams::shared()->accountStoreActiveAccount().objectAs<VSAccount>();
    return account ? std::optional<int64_t>(account->uniqueIdentifier()) : std::nullopt;
}

// Message 130's stand-in runs the real request: the parameters it was made with, the client's user agent.
OBDictionary runRequest(FrameServiceOperation* standIn) {
    const OBArray& arguments = standIn->initArguments();
    // Without arguments an empty value is decoded; if that gives no parameters,
    // initWithPushNotificationParameters puts newly made ones in their place.
    Ref<VSVPushNotificationParameters> parameters = VSVPushNotificationParameters::initWithWyreEncoding(arguments.empty() ? OBValue() : arguments[0]);
    Ref<PushNotificationRequestOperation> operation = PushNotificationRequestOperation::initWithPushNotificationParameters(parameters.get());
    OBValue agent = standIn->setting("userAgent");
    if (agent.isString()) operation->setUserAgent(agent.string());
    Ref<OBError> error;
    standIn->runSubOperation(operation.get(), &error);
    OBDictionary outcome;
    // The operation's own error, such as VSErrorNoAccount from run, takes precedence over the one
    // reported by runSubOperation. Either key is left out of the outcome when there is nothing to
    // put under it.
    if (Ref<OBError> failure = operation->error() ? operation->error() : error) outcome.set("error", OBValue(failure));
    if (Ref<VSURLConnectionResponse> response = operation->URLResponse()) outcome.set("URLResponse", response->copyWyreEncoding());
    return outcome;
}

}  // namespace

void obRegisterPushNotificationRequestRunner(OBRegistry&) {
    FrameServiceOperation::setRunnerForClassName("PushNotificationRequestOperation", runRequest);
}

Ref<PushNotificationRequestOperation> PushNotificationRequestOperation::initWithPushNotificationParameters(
    const VSVPushNotificationParameters* parameters) {
    Ref<PushNotificationRequestOperation> operation = adopt(new PushNotificationRequestOperation());
    // Going through the encoding gives the operation parameters of its own, so later changes to
    // the caller's object don't reach a request that is waiting or running.
    operation->_parameters = VSVPushNotificationParameters::initWithWyreEncoding(
        parameters ? parameters->copyWyreEncoding() : VSVPushNotificationParameters::make()->copyWyreEncoding());
    return operation;
}

Ref<VSURLConnectionResponse> PushNotificationRequestOperation::URLResponse() const {
    // The reference is copied under the lock because another thread may ask for the response while
    // the operation is storing it.
    std::lock_guard lock(_lock);
    return _response;
}

std::string PushNotificationRequestOperation::userAgent() const {
    std::lock_guard lock(_lock);
    return _userAgent;
}

void PushNotificationRequestOperation::setUserAgent(std::string userAgent) {
    std::lock_guard lock(_lock);
    _userAgent = std::move(userAgent);
}

// An empty string stands for every unusable case: no dictionary in the bag, an unknown request
// type, or a value that isn't a web address. run turns it into VSErrorNoURL.
std::string PushNotificationRequestOperation::_requestURLForBag(const OBValue& types) const {
    if (!types.isDictionary()) return {};
    int64_t type = _parameters->requestType();
    OBValue taken;
    if (type == VSVPushNotificationRequestTypeAdd) taken = types["add-push-notification-type-url"];
    else if (type == VSVPushNotificationRequestTypeRemove) taken = types["remove-push-notification-type-url"];
    else VSDebugLog(1, "%@: Unknown request type: %ld", kClassName, (long)type);
    // The address is the store's answer: only a web address is followed.
    Ref<OBURL> url = VSWebURLWithValue(taken);
    return url ? url->absoluteString() : std::string();
}

void PushNotificationRequestOperation::run() {
    std::optional<int64_t> account = _parameters->accountIdentifier();
    // The active account is a fallback for parameters that name none. An explicit 0 is not
    // replaced: it passes the check below, and PushNotificationPostProperties then leaves out the
    // account headers.
    if (!account) account = activeAccountIdentifier();
    if (!account) {
        VSDebugLog(1, "%@: Can't perform request with no accountID", kClassName);
        setError(VSError(VSErrorNoAccount));
        return setSuccess(false);
    }
    Ref<VSURLBagContext> context = VSURLBagContext::contextWithBagType(0);
    if (std::string agent = userAgent(); !agent.empty()) context->setUserAgent(agent);
    // The bag's own error is not collected. A bag that fails to load leads to an empty address, so
    // the client gets VSErrorNoURL for it.
    Ref<VIURLBag> bag = loadedURLBagWithContext_returningError(context.get(), nullptr);
    std::string url = _requestURLForBag(bag ? bag->valueForKey("push-notification-types") : OBValue());
    if (url.empty()) {
        VSDebugLog(1, "%@: Can't perform request with no URL", kClassName);
        setError(VSError(VSErrorNoURL));
        return setSuccess(false);
    }
    // A removal goes straight to the request, since it doesn't depend on a posted token.
    if (_parameters->requestType() == VSVPushNotificationRequestTypeAdd) {
        // An environment named by the client wins, and the bag's is read when that name is empty.
        // If neither gives a nonempty string, the add goes on without registering or waiting.
        OBValue environment = _parameters->environmentName().empty() && bag ? bag->valueForKey(PushNotificationURLBagKey)["environment"]
                                                                          : OBValue(_parameters->environmentName());
        if (environment.isString() && !environment.string().empty()) {
            VSDebugLog(2, "%@: Waiting for token register for environment: %@, URL: %@", kClassName, environment.string(), url);
            // The count starts at 0, so wait blocks until the completion block signals or the time
            // runs out. The block captures the reference by value: if the token is posted after 70
            // seconds, run has long moved on, but the semaphore still exists to be signalled.
            Ref<OBDispatchSemaphore> registered = OBDispatchSemaphore::make(0);
            PushNotificationController::sharedInstance()->registerTokenForEnvironmentName_accountIdentifier_completionBlock(
                environment.string(), OBValue(*account), [registered] { registered->signal(); });
            // The request goes on either way: the store may still take it.
            registered->wait(obDispatchTimeAfterSeconds(tokenRegisterTimeout));
        }
    }
    Ref<OBError> error;
    bool loaded = _loadResponseWithAccountIdentifier_URL_error(*account, url, &error);
    setError(error);
    setSuccess(loaded);
}

bool PushNotificationRequestOperation::_loadResponseWithAccountIdentifier_URL_error(int64_t accountIdentifier, const std::string& url,
                                                                                     Ref<OBError>* error) {
    // One copy is taken under the lock and used for both the authentication context and the
    // request, so the two carry the same agent even if setUserAgent is called meanwhile.
    std::string agent = userAgent();
    Ref<VSAuthenticationContext> context = VSAuthenticationContext::make();
    context->setRequiredUniqueIdentifier(accountIdentifier);
    context->setPromptStyle(1000);
    if (!agent.empty()) context->setValue_forHTTPHeaderField(agent, "User-Agent");

    OBDictionary parameters = _parameters->_copyParametersDictionary();
    // The guid goes into the local dictionary and leaves _parameters as the client sent them; an
    // empty guid is not sent.
    if (std::string guid = VIDevice::currentDevice()->guid(); !guid.empty()) parameters.set("guid", OBValue(guid));
    Ref<VSURLRequestProperties> properties = PushNotificationPostProperties(url, parameters, accountIdentifier);
    if (!agent.empty()) properties->setValue_forHTTPHeaderField(agent, "User-Agent");

    Ref<VIStoreURLOperation> operation = VIStoreURLOperation::initWithRequestProperties(properties.get());
    Ref<DaemonProtocolDataProvider> provider = DaemonProtocolDataProvider::provider();
    operation->setDataProvider(provider.get());
    operation->setAuthenticationContext(context->copyWyreEncoding());
    VSDebugLog(2, "%@: Performing push notification request: %@", kClassName, url);
    // A failure leaves _response unset, so runRequest has an error to report and no URLResponse.
    if (!runSubOperation(operation.get(), error)) return false;

    Ref<OBHTTPURLResponse> http = operation->response();
    OBData bodyData;
    // The operation hands back parsed output, so a dictionary is written out as XML again to give
    // the client body bytes. Other output leaves the body empty, and the response is still made.
    if (OBValue output = operation->output(); output.isDictionary())
        if (auto xml = OBPropertyListSerialization::dataWithPropertyList_format_options_error(output, OBPropertyListXMLFormat_v1_0, 0, nullptr))
            bodyData = *xml;
    Ref<VSURLConnectionResponse> response =
        VSURLConnectionResponse::make(http && http->URL() ? http->URL()->absoluteString() : url, http ? http->statusCode() : 0,
                                      http ? http->allHeaderFields() : OBDictionary(), std::move(bodyData));
    // Taken after the network work, so readers aren't held up by it. The mutex is not recursive:
    // calling userAgent() or URLResponse() while holding it would deadlock.
    std::lock_guard lock(_lock);
    _response = std::move(response);
    return true;
}

void PushNotificationRequestOperation::obRegister(OBRegistry& r) {
    r.def<PushNotificationRequestOperation, VIOperation>("PushNotificationRequestOperation")
        .exposed("userAgent", &PushNotificationRequestOperation::userAgent)
        .exposed("setUserAgent:", &PushNotificationRequestOperation::setUserAgent);
}
