#pragma once
// Shows a download's progress on its application's placeholder.

#include "vendord/installs/ApplicationDownloadProgress.h"
#include "vendord/installs/ApplicationWorkspaceOperation.h"

class ApplicationWorkspaceProgressOperation : public ApplicationWorkspaceOperation {
public:
    static Ref<ApplicationWorkspaceProgressOperation> initWithApplicationDownloadProgress(const ApplicationDownloadProgress* progress);
    ApplicationDownloadProgress* applicationProgress() const noexcept { return _applicationProgress.get(); }
    void runWithCompletionBlock(CompletionBlock completion) override;
    static void obRegister(OBRegistry&);

private:
    ApplicationWorkspaceProgressOperation(const ApplicationDownloadProgress* progress);
    Ref<ApplicationDownloadProgress> _applicationProgress;
};
