#include "vendord/installs/RescueAbandonedPlaceholderOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rekeep/RKRestoreLock.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/system/PSApplicationProxy.h"

OB_REGISTERS(RescueAbandonedPlaceholderOperation);

namespace {

const std::string kClassName = "RescueAbandonedPlaceholderOperation";
constexpr int64_t kInstallTypeDeviceRestore = 2, kInstallTypeDesktopSync = 4;
constexpr int64_t kBackupStateRestoring = 2;

}  // namespace

Ref<RescueAbandonedPlaceholderOperation> RescueAbandonedPlaceholderOperation::initWithBundleIdentifier(std::string bundleID) {
    Ref<RescueAbandonedPlaceholderOperation> operation = adopt(new RescueAbandonedPlaceholderOperation());
    operation->_bundleID = std::move(bundleID);
    return operation;
}

RescueAbandonedPlaceholderOperation::OutputBlock RescueAbandonedPlaceholderOperation::outputBlock() const {
    std::lock_guard guard(_lock);
    return _outputBlock;
}

void RescueAbandonedPlaceholderOperation::setOutputBlock(OutputBlock block) {
    std::lock_guard guard(_lock);
    _outputBlock = std::move(block);
}

bool RescueAbandonedPlaceholderOperation::_isRestoreRunning() {
    if (OBClass* manager = obClassNamed("RKManager")) {
        Ref<OBObject> made = manager->makeInstance();
        if (made && obRespondsToSelector(made.get(), obSel("restoreState")) &&
            obSendBoxed(made.get(), obSel("restoreState"))["state"].longLongValue() == kBackupStateRestoring)
            return true;
    }
    // The restore lock is the device's, across processes: held while a restore runs.
    return RKIsRestoreLockHeld();
}

Ref<PSApplicationProxy> RescueAbandonedPlaceholderOperation::_fetchAppProxyForBundleID_error(Ref<OBError>* error) const {
    Ref<PSApplicationProxy> proxy = PSApplicationProxy::applicationProxyForIdentifier_placeholder(_bundleID, true);
    if (!proxy) {
        VSDebugLog(1, "%@: Cannot find application with bundleID: %@", kClassName, _bundleID);
        if (error) *error = VSError(118);
        return nullptr;
    }
    if (proxy->isInstalled()) {
        VSDebugLog(1, "%@: Application does not need rescue, bundleID: %@ is already installed!", kClassName, _bundleID);
        if (error) *error = VSError(144);
        return nullptr;
    }
    return proxy;
}

bool RescueAbandonedPlaceholderOperation::_canRescueInstallTypeForBundleID_proxy_error(const PSApplicationProxy* proxy, Ref<OBError>* error) const {
    int64_t type = proxy->installType();
    if (type == kInstallTypeDeviceRestore && _isRestoreRunning()) {
        VSDebugLog(1, "%@: Restore in progress for bundleID: %@", kClassName, _bundleID);
        if (error) *error = VSError(140);
        return false;
    }
    if (type == kInstallTypeDesktopSync) {
        VSDebugLog(1, "%@: Melodex sync in progress for bundleID: %@", kClassName, _bundleID);
        if (error) *error = VSError(140);
        return false;
    }
    return true;
}

bool RescueAbandonedPlaceholderOperation::_attemptRescueForBundleID_error(Ref<OBError>* error) {
    VSDebugLog(1, "%@: Attempting rescue restore for bundleID: %@", kClassName, _bundleID);
    OBClass* restoreClass = obClassNamed("RestoreDemotedApplicationsOperation");
    static const OBSel init = obSel("initWithBundleIdentifiers:options:");
    Ref<OBObject> made = restoreClass && obRespondsToSelector(restoreClass, init)
                             ? obSendBoxed(restoreClass, init, {OBValue(OBArray{OBValue(_bundleID)}), OBValue(OBDictionary{})}).object()
                             : nullptr;
    auto* restore = dynamic_cast<VIOperation*>(made.get());
    Ref<OBError> failure;
    if (!restore) failure = VSError(VSErrorUnknown, "The restore of offloaded applications is not part of this program");
    else runSubOperation(restore, &failure);
    if (failure)
        VSDebugLog(1, "%@: Rescue restore attempt for bundleID: %@ failed due to error: %@", kClassName, _bundleID, failure->description());
    if (error) *error = failure;
    return !failure;
}

void RescueAbandonedPlaceholderOperation::run() {
    VSDebugLog(1, "%@: Preparing to rescue application with bundleID: %@", kClassName, _bundleID);
    Ref<OBError> error;
    bool rescued = false;
    if (_bundleID.empty()) {
        error = VSError(137);
    } else if (Ref<PSApplicationProxy> proxy = _fetchAppProxyForBundleID_error(&error);
               proxy && _canRescueInstallTypeForBundleID_proxy_error(proxy.get(), &error)) {
        rescued = _attemptRescueForBundleID_error(&error);
    }
    setError(error);
    setSuccess(rescued);
    OutputBlock block;
    {
        std::lock_guard guard(_lock);
        block = std::move(_outputBlock);
        _outputBlock = nullptr;
    }
    if (block) block(rescued, error);
}

void RescueAbandonedPlaceholderOperation::obRegister(OBRegistry& r) {
    r.def<RescueAbandonedPlaceholderOperation, VIOperation>("RescueAbandonedPlaceholderOperation")
        .classMethod("initWithBundleIdentifier:", &RescueAbandonedPlaceholderOperation::initWithBundleIdentifier)
        .exposed("setOutputBlock:", &RescueAbandonedPlaceholderOperation::setOutputBlock);
}
