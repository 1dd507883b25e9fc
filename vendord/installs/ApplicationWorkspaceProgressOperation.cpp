#include "vendord/installs/ApplicationWorkspaceProgressOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/system/PSApplicationProxy.h"
#include "platform/system/PSInstallProgress.h"

OB_REGISTERS(ApplicationWorkspaceProgressOperation);

ApplicationWorkspaceProgressOperation::ApplicationWorkspaceProgressOperation(const ApplicationDownloadProgress* progress)
    : ApplicationWorkspaceOperation(progress ? progress->applicationHandle() : nullptr),
      _applicationProgress(progress ? progress->copy() : ApplicationDownloadProgress::make()) {}

Ref<ApplicationWorkspaceProgressOperation> ApplicationWorkspaceProgressOperation::initWithApplicationDownloadProgress(
    const ApplicationDownloadProgress* progress) {
    return adopt(new ApplicationWorkspaceProgressOperation(progress));
}

void ApplicationWorkspaceProgressOperation::runWithCompletionBlock(CompletionBlock completion) {
    if (!bundleIdentifier().empty()) {
        Ref<PSApplicationProxy> proxy = placeholderProxy();
        Ref<PSInstallProgress> progress = proxy && proxy->hasBackingBundle() ? installProgress(proxy.get()) : nullptr;
        if (progress) {
            progress->setInstallState(PSInstallStateDownloading);
            progress->setCompletedUnitCount(_applicationProgress->completedUnitCount());
            progress->setTotalUnitCount(_applicationProgress->totalUnitCount());
        }
    }
    complete(completion, true);
}

void ApplicationWorkspaceProgressOperation::obRegister(OBRegistry& r) {
    r.def<ApplicationWorkspaceProgressOperation, ApplicationWorkspaceOperation>("ApplicationWorkspaceProgressOperation");
}
