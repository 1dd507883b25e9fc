#include "vendord/installs/ApplicationWorkspaceClearProgressOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/system/PSApplicationProxy.h"
#include "platform/system/PSInstallProgress.h"

OB_REGISTERS(ApplicationWorkspaceClearProgressOperation);

void ApplicationWorkspaceClearProgressOperation::runWithCompletionBlock(CompletionBlock completion) {
    if (!applicationIsInstalled(bundleIdentifier())) {
        VSDebugLog(1, "[ApplicationWorkspace]: No placeholder with progress to cancel, skipping uninstall: %@", applicationHandle());
        return complete(completion, true);
    }
    Ref<PSApplicationProxy> proxy = placeholderProxy();
    if (proxy && proxy->hasBackingBundle()) {
        if (Ref<PSInstallProgress> progress = installProgress(proxy.get())) {
            progress->cancel();
            VSDebugLog(1, "[ApplicationWorkspace]: Cancelled progress for %@ progress: %@", applicationHandle(), progress);
        } else {
            VSDebugLog(1, "[ApplicationWorkspace]: Could not find progress to cancel for %@ progress: %@", applicationHandle(), OBValue());
        }
    }
    complete(completion, true);
}

void ApplicationWorkspaceClearProgressOperation::obRegister(OBRegistry& r) {
    r.def<ApplicationWorkspaceClearProgressOperation, ApplicationWorkspaceOperation>("ApplicationWorkspaceClearProgressOperation");
}
