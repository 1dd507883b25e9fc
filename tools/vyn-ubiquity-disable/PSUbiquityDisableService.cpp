#include "PSUbiquityDisableService.h"

#include "platform/core/OBError.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSEntitlementRegistry.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"
#include "platform/frameworks/tradewell/VSWyreServer.h"
#include "platform/system/skyvault/PSSkyvaultDevice.h"

OB_REGISTERS(PSUbiquityDisableService);

namespace {

const Ref<OBLog>& serviceLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("com.orivane.folians", "WyreUbiquityDisableService");
    return log;
}

Ref<OBError> refusal(PSUbiquityDisableServiceError code, std::string_view why) {
    return OBError::make(std::string(PSUbiquityDisableServiceErrorDomain), code, why);
}

// Turns cloud documents off for the caller's app; an error when it may not.
Ref<OBError> disableForCaller(VSWyreChannel* connection) {
    auto entry = VSEntitlementRegistry::shared()->entryForPeer(connection->peer());
    if (!entry || entry->bundleIdentifier.empty())
        return refusal(PSUbiquityDisableServiceErrorUnknownCaller, "The caller is not a known app.");
    Ref<PSSkyvaultDevice> device = PSSkyvaultDevice::defaultDevice();
    if (!device->account()) return refusal(PSUbiquityDisableServiceErrorSignedOut, "The device is not signed in.");
    if (device->accountSettings()[PSSkyvaultOptOutKey].string() == "refuse")
        return refusal(PSUbiquityDisableServiceErrorRefused, "Cloud documents cannot be turned off now.");
    if (!device->setApplicationOptedOut(entry->bundleIdentifier, true))
        return refusal(PSUbiquityDisableServiceErrorRefused, "The setting could not be saved.");
    serviceLog()->info("Cloud documents turned off for %@", entry->bundleIdentifier);
    return nullptr;
}

}  // namespace

bool PSUbiquityDisableService::start(Ref<OBError>* error) {
    Ref<VSWyreServer> server = VSWyreServer::makeWithServiceName(std::string(PSUbiquityDisableServiceName));
    server->addObserver_selector_forMessage(this, obSel("disableUbiquityWithMessage:connection:"),
                                            PSUbiquityDisableServiceMessageDisable);
    _server = server;
    return server->start(error);
}

void PSUbiquityDisableService::disableUbiquityWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    Ref<OBError> error = disableForCaller(connection);
    if (error) serviceLog()->error("Refused to turn cloud documents off: %@", error->localizedDescription());
    if (auto reply = message->createReply()) {
        if (error) VSWyreDictionarySetObject(reply.get(), "2", OBValue(error));
        connection->sendMessage(reply.get());
    }
}

void PSUbiquityDisableService::obRegister(OBRegistry& r) {
    r.def<PSUbiquityDisableService, OBObject>("PSUbiquityDisableService")
        .exposed("disableUbiquityWithMessage:connection:", &PSUbiquityDisableService::disableUbiquityWithMessage_connection);
}
