/*
 * Answers for services that may not be part of the program, recording each request first under a
 * selector-like name. Some answers are fixed or come from the daemon's own seams; others go to a
 * class looked up by name at run time, if it is registered. One shared instance serves callers and
 * can be replaced through setShared.
 */
#include "vendord/frame/FrameServiceSeams.h"

#include "platform/frameworks/tradewell/VSAccount.h"
#include "vendord/frame/DaemonServiceSeams.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "vendord/frame/FrameServiceOperation.h"
#include "vendord/frame/WyreClient.h"

#include <mutex>

OB_REGISTERS(FrameServiceSeams);

namespace {

std::mutex gSharedLock;
Ref<FrameServiceSeams> gShared;

}  // namespace

FrameServiceSeams* FrameServiceSeams::shared() {
    std::lock_guard lock(gSharedLock);
    // Setting a null instance through setShared therefore brings a new default one at the next
    // call.
    if (!gShared) gShared = make();
    return gShared.get();
}

void FrameServiceSeams::setShared(Ref<FrameServiceSeams> seams) {
    std::lock_guard lock(gSharedLock);
    gShared = std::move(seams);
}

Ref<FrameServiceOperation> FrameServiceSeams::makeOperation(std::string className, std::string_view initializer,
                                                            OBArray arguments) {
    // Recorded first, because the next line moves the name and arguments away.
    record("-[" + className + " " + std::string(initializer) + "]", arguments);
    return FrameServiceOperation::make(std::move(className), std::move(arguments));
}

// The answer when no runner is registered: the dictionary holds just an error, so the operation
// that asked ends without success.
OBDictionary FrameServiceSeams::outcomeOfOperation(FrameServiceOperation* operation) {
    record("-[" + operation->serviceClassName() + " main]");
    return {{"error", OBValue(VSError(VSErrorUnknown, operation->serviceClassName() + " is not part of this build"))}};
}

OBValue FrameServiceSeams::decodeRequest(std::string_view className, const OBValue& encoding) {
    record("-[" + std::string(className) + " initWithWyreEncoding:]", {encoding});
    // A dictionary passes through as it came; anything else becomes a null value.
    return encoding.isDictionary() ? encoding : OBValue();
}

// The store's name goes into the record but doesn't affect the answer. With no active account the
// value is null.
OBValue FrameServiceSeams::activeAccountIdentifier(std::string_view store) {
    record("-[" + std::string(store) + " activeAccount]");
    // One answer for either store: the daemon's default account store's active account.
    OBValue account = DaemonServiceSeams::shared()->accountStoreActiveAccount();
    if (Ref<VSAccount> active = account.objectAs<VSAccount>()) return OBValue(active->uniqueIdentifier());
    return {};
}

// Asks the workspace by selector, so this library needs no link to it. The answer is false for an
// empty identifier, an unregistered class, no default workspace or a selector it doesn't respond
// to.
bool FrameServiceSeams::workspaceAnswer(std::string_view selector, const std::string& bundleIdentifier) {
    record("-[ApplicationWorkspace " + std::string(selector) + "]", {bundleIdentifier});
    // The workspace (vendord/installs, above this library) when it is part of the program.
    OBClass* workspaceClass = obClassNamed("ApplicationWorkspace");
    if (bundleIdentifier.empty() || !workspaceClass || !obRespondsToSelector(workspaceClass, obSel("defaultWorkspace"))) return false;
    Ref<OBObject> workspace = obSendBoxed(workspaceClass, obSel("defaultWorkspace")).object();
    OBSel message = obSel(selector);
    return workspace && obRespondsToSelector(workspace.get(), message) && obSendBoxed(workspace.get(), message, {bundleIdentifier}).boolValue();
}

// Null comes back when the controller is absent or doesn't respond, as it does when the reply
// holds no error.
Ref<OBError> FrameServiceSeams::directUploadAddMediaSocialPost(const OBValue& description, WyreClient* client) {
    // The record names the client only: it must not keep the client alive.
    record("-[DirectUploadController addMediaSocialPostWithDescription:client:]",
           {description, client ? client->clientIdentifier() : std::string()});
    OBClass* controllerClass = obClassNamed("DirectUploadController");
    if (!controllerClass || !obRespondsToSelector(controllerClass, obSel("sharedController"))) return nullptr;
    Ref<OBObject> controller = obSendBoxed(controllerClass, obSel("sharedController")).object();
    OBSel add = obSel("addMediaSocialPostWithDescription:client:");
    if (!controller || !obRespondsToSelector(controller.get(), add)) return nullptr;
    // Unlike the record, this call gets the client itself.
    return obSendBoxed(controller.get(), add, {description, OBValue(client)}).objectAs<OBError>();
}

void FrameServiceSeams::obRegister(OBRegistry& r) { r.def<FrameServiceSeams, ServiceCallRecord>("FrameServiceSeams"); }
