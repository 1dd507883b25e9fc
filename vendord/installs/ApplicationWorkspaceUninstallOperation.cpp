#include "vendord/installs/ApplicationWorkspaceUninstallOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/system/PSApplicationProxy.h"
#include "platform/system/PSApplicationWorkspace.h"
#include "platform/system/PSInstallProgress.h"
#include "vendord/downloads/database/Transaction.h"
#include "vendord/installs/ApplicationWorkspaceState.h"

OB_REGISTERS(ApplicationWorkspaceUninstallOperation);

void ApplicationWorkspaceUninstallOperation::runWithCompletionBlock(CompletionBlock completion) {
    bool result = true;
    if (applicationIsInstalled(bundleIdentifier())) {
        Ref<PSApplicationProxy> proxy = placeholderProxy();
        if (proxy && proxy->hasBackingBundle()) {
            Ref<PSInstallProgress> progress = installProgress(proxy.get());
            if (progress && progress->installState() <= PSInstallStateInstalling) {
                VSDebugLog(3, "[ApplicationWorkspace]: Cancel progress %@ progress: %@", applicationHandle(), progress);
                progress->cancel();
            }
        }
        VSDebugLog(2, "[ApplicationWorkspace]: Uninstall placeholder: %@", applicationHandle());
        OBDictionary options{{std::string(PSUninstallOptionParallelPlaceholder), true}};
        result = PSApplicationWorkspace::defaultWorkspace()->uninstallApplication_withOptions(bundleIdentifier(), options);
        if (result) ApplicationWorkspaceState::completeNotificationForCanceledBundleIdentifier(bundleIdentifier());
    } else {
        VSDebugLog(1, "[ApplicationWorkspace]: No placeholder, skipping uninstall for: %@", applicationHandle());
        ApplicationWorkspaceState::completeNotificationForCanceledBundleIdentifier(bundleIdentifier());
    }
    Transaction::logTransactionWithIdentifier_step_success_description(applicationHandle()->transactionID(), 0, result,
                                                                       "Uninstalled placeholder");
    complete(completion, result);
}

void ApplicationWorkspaceUninstallOperation::obRegister(OBRegistry& r) {
    r.def<ApplicationWorkspaceUninstallOperation, ApplicationWorkspaceOperation>("ApplicationWorkspaceUninstallOperation");
}
