#include "vendord/accounts/EnableAllAutomaticDownloadKindsOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VIURLBag+AutomaticDownloadAdditions.h"
#include "platform/frameworks/storefw/VIURLBag.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSURLBagContext.h"
#include "vendord/accounts/GetAutomaticDownloadKindsOperation.h"
#include "vendord/frame/DaemonServiceSeams.h"

OB_REGISTERS(EnableAllAutomaticDownloadKindsOperation);

namespace {

const std::string kClassName = "EnableAllAutomaticDownloadKindsOperation";

OBValue arrayOf(const std::set<std::string>& kinds) {
    OBArray array;
    for (const std::string& kind : kinds) array.push_back(OBValue(kind));
    return OBValue(std::move(array));
}

}  // namespace

void EnableAllAutomaticDownloadKindsOperation::run() {
    VSDebugLog(2, "%@: Enabling all download kinds", kClassName);
    Ref<VIURLBag> bag = loadedURLBagWithContext_returningError(VSURLBagContext::contextWithBagType(0).get(), nullptr);
    const std::set<std::string> allowed = VIURLBagCopyAllowedAutomaticDownloadKinds(bag.get());
    if (allowed.empty()) return setSuccess(true);
    Ref<GetAutomaticDownloadKindsOperation> fetch = GetAutomaticDownloadKindsOperation::make();
    Ref<OBError> error;
    if (!runSubOperation(fetch.get(), &error)) {
        setError(error);
        return;
    }
    std::optional<std::vector<std::string>> enabled = fetch->enabledDownloadKinds();
    if (enabled && !enabled->empty()) {
        commitAutomaticDownloadKinds(std::set<std::string>(enabled->begin(), enabled->end()));
        return setSuccess(true);
    }
    bool set = setAutomaticDownloadKinds(allowed, &error);
    if (set) commitAutomaticDownloadKinds(allowed);
    setError(error);
    setSuccess(set);
}

bool EnableAllAutomaticDownloadKindsOperation::setAutomaticDownloadKinds(const std::set<std::string>& kinds, Ref<OBError>* outError) {
    OBValue set = DaemonServiceSeams::shared()->sendToService("SetAutomaticDownloadKindsOperation", "",
                                                              "runWithDownloadKinds:authenticationContext:", {arrayOf(kinds), OBValue()});
    if (set.boolValue()) return true;
    if (outError) *outError = VSError(VSErrorUnknown, "The automatic download kinds could not be set.");
    return false;
}

// The store download queue keeps them, not marked to be sent again.
void EnableAllAutomaticDownloadKindsOperation::commitAutomaticDownloadKinds(const std::set<std::string>& kinds) {
    DaemonServiceSeams::shared()->sendToService("StoreDownloadQueue", "sharedDownloadQueue", "commitAutomaticDownloadKinds:markAsDirty:",
                                                {arrayOf(kinds), OBValue(false)});
}

void EnableAllAutomaticDownloadKindsOperation::obRegister(OBRegistry& r) {
    r.def<EnableAllAutomaticDownloadKindsOperation, VIOperation>("EnableAllAutomaticDownloadKindsOperation")
        .classMethod("new", &EnableAllAutomaticDownloadKindsOperation::make);
}
