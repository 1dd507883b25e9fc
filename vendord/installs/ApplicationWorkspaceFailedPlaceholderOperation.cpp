#include "vendord/installs/ApplicationWorkspaceFailedPlaceholderOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/system/PSApplicationProxy.h"
#include "platform/system/PSInstallProgress.h"
#include "vendord/installs/ApplicationWorkspaceState.h"

OB_REGISTERS(ApplicationWorkspaceFailedPlaceholderOperation);

void ApplicationWorkspaceFailedPlaceholderOperation::runWithCompletionBlock(CompletionBlock completion) {
    VSDebugLog(2, "[%@]: Failed Placeholder for %@", obClass()->name(), applicationHandle());
    if (!applicationIsInstalled(bundleIdentifier())) {
        ApplicationWorkspaceState::completeNotificationForFailedBundleIdentifier(bundleIdentifier());
        return complete(completion, true);
    }
    Ref<PSApplicationProxy> proxy = placeholderProxy();
    if (!proxy) return complete(completion, false);
    bool result = finishInstallPhaseWithState(proxy.get(), PSInstallStateFailed);
    if (result) ApplicationWorkspaceState::completeNotificationForFailedBundleIdentifier(bundleIdentifier());
    complete(completion, result);
}

void ApplicationWorkspaceFailedPlaceholderOperation::obRegister(OBRegistry& r) {
    r.def<ApplicationWorkspaceFailedPlaceholderOperation, ApplicationWorkspaceOperation>("ApplicationWorkspaceFailedPlaceholderOperation");
}
