#include "vendord/installs/ApplicationWorkspaceFinishOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/system/PSApplicationProxy.h"
#include "platform/system/PSInstallProgress.h"

OB_REGISTERS(ApplicationWorkspaceFinishOperation);

void ApplicationWorkspaceFinishOperation::runWithCompletionBlock(CompletionBlock completion) {
    VSDebugLog(1, _isPlaceholderRestore ? "[ApplicationWorkspace]: Restoring placeholder for %@" : "[ApplicationWorkspace]: Updating placeholder for %@",
               applicationHandle());
    if (!applicationIsInstalled(bundleIdentifier())) {
        VSDebugLog(1, "[ApplicationWorkspace]: Placeholder not installed for %@ because application not installed", applicationHandle());
        return complete(completion, false);
    }
    Ref<PSApplicationProxy> proxy = placeholderProxy();
    if (!proxy) return complete(completion, false);
    bool result = finishInstallPhaseWithState(proxy.get(), PSInstallStateFinished);
    VSDebugLog(1, "[ApplicationWorkspace]: Placeholder %@ for %@ success: %d", _isPlaceholderRestore ? "restored" : "updated",
               applicationHandle(), int(result));
    complete(completion, result);
}

void ApplicationWorkspaceFinishOperation::obRegister(OBRegistry& r) {
    r.def<ApplicationWorkspaceFinishOperation, ApplicationWorkspaceOperation>("ApplicationWorkspaceFinishOperation");
}
