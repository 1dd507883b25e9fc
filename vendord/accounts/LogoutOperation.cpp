#include "vendord/accounts/LogoutOperation.h"

#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VIDevice.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/frameworks/storefw/VIStoreURLOperation.h"
#include "platform/frameworks/storefw/VIURLBag.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSURLBagContext.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "platform/frameworks/tradewell/VSWebURL.h"
#include "vendord/frame/DaemonProtocolDataProvider.h"
#include "vendord/frame/DaemonServiceSeams.h"

OB_REGISTERS(LogoutOperation);

namespace {

const std::string kClassName = "LogoutOperation";
constexpr std::string_view kPlistContentType = "application/x-orivane-plist";

// A POST of the dictionary as an XML property list; an empty one sends no body.
void setPlistBody(VSURLRequestProperties* properties, const OBDictionary& body) {
    if (body.empty()) return;
    properties->setHTTPMethod("POST");
    properties->setValue_forHTTPHeaderField(std::string(kPlistContentType), "Content-Type");
    properties->setHTTPBody(OBValue(
        OBPropertyListSerialization::dataWithPropertyList_format_options_error(OBValue(body), OBPropertyListXMLFormat_v1_0, 0, nullptr)
            .value_or(OBData())));
}

}  // namespace

Ref<LogoutOperation> LogoutOperation::initWithAccount(const VSAccount* account) {
    Ref<LogoutOperation> operation = adopt(new LogoutOperation());
    if (account) operation->_account = VSAccount::initWithWyreEncoding(account->copyWyreEncoding());
    return operation;
}

void LogoutOperation::queueLogoutForAccount(const VSAccount* account) {
    VIOperationQueue::mainQueue()->addOperation(initWithAccount(account).get());
}

Ref<VSAccount> LogoutOperation::account() const {
    std::lock_guard guard(_lock);
    return _account;
}

void LogoutOperation::run() {
    Ref<VSAuthenticationContext> context = _newAuthenticationContext();
    _disableAutomaticDownloads(*context);
    _disableBookkeeperPushNotifications(*context);
    _sendLogoutRequest(*context);
    setSuccess(true);
}

Ref<VSAuthenticationContext> LogoutOperation::_newAuthenticationContext() const {
    Ref<VSAuthenticationContext> context = VSAuthenticationContext::initWithAccount(account().get());
    context->setPromptStyle(VSAuthenticationPromptStyleNever);
    return context;
}

// The store download queue's operation, by name until that queue is built; its outcome is not read.
void LogoutOperation::_disableAutomaticDownloads(const VSAuthenticationContext& context) {
    Ref<VSAuthenticationContext> silent = context.copy();
    silent->setShouldSuppressDialogs(true);
    DaemonServiceSeams::shared()->sendToService("SetAutomaticDownloadKindsOperation", "", "runWithDownloadKinds:authenticationContext:",
                                                {OBValue(OBArray{}), silent->copyWyreEncoding()});
}

void LogoutOperation::_disableBookkeeperPushNotifications(const VSAuthenticationContext& context) {
    Ref<VIURLBag> bag = loadedURLBagWithContext_returningError(VSURLBagContext::contextWithBagType(0).get(), nullptr);
    if (!bag) return;
    OBValue types = bag->valueForKey("push-notification-types");
    Ref<OBURL> url = types.isDictionary() ? VSWebURLWithValue(types["add-push-notification-type-url"]) : nullptr;
    if (!url) return;
    OBDictionary body{{"put-parameters", OBValue(OBDictionary{{"bookkeeperDomain:com.orivane.upp", OBValue("0")}})},
                      {"notification-type", OBValue("bzbookkeeper")}};
    if (std::string guid = VIDevice::currentDevice()->guid(); !guid.empty()) body.set("guid", OBValue(guid));
    Ref<VSURLRequestProperties> properties = VSURLRequestProperties::initWithURL(url->absoluteString());
    setPlistBody(properties.get(), body);
    sendRequest(properties.get(), context);
}

void LogoutOperation::_sendLogoutRequest(const VSAuthenticationContext& context) {
    Ref<VSURLRequestProperties> properties = VSURLRequestProperties::make();
    properties->setURLBagKey("logout");
    OBDictionary body;
    if (std::string guid = VIDevice::currentDevice()->guid(); !guid.empty()) body.set("guid", OBValue(guid));
    setPlistBody(properties.get(), body);
    sendRequest(properties.get(), context);
}

void LogoutOperation::sendRequest(VSURLRequestProperties* properties, const VSAuthenticationContext& context) {
    properties->setAllowedRetryCount(0);
    if (Ref<VSAccount> signedOut = account(); signedOut && !signedOut->secureToken().empty())
        properties->setValue_forHTTPHeaderField(signedOut->secureToken(), std::string(VSHTTPHeaderXToken));
    Ref<VIStoreURLOperation> request = VIStoreURLOperation::initWithRequestProperties(properties);
    request->setDataProvider(DaemonProtocolDataProvider::provider().get());
    request->setAuthenticationContext(context.copyWyreEncoding());
    Ref<OBError> error;
    if (!runSubOperation(request.get(), &error))
        VSDebugLog(2, "%@: The store did not take the request: %@", kClassName, error ? error->description() : std::string("(null)"));
}

void LogoutOperation::obRegister(OBRegistry& r) {
    r.def<LogoutOperation, VIOperation>("LogoutOperation").factory(nullptr).exposed("account", &LogoutOperation::account);
}
