#pragma once
// Removes an application's placeholder (its download was cancelled); an
// installed application is never removed.

#include "vendord/installs/ApplicationWorkspaceOperation.h"

class ApplicationWorkspaceUninstallOperation : public ApplicationWorkspaceOperation {
public:
    static Ref<ApplicationWorkspaceUninstallOperation> initWithApplicationHandle(const ApplicationHandle* handle) {
        return adopt(new ApplicationWorkspaceUninstallOperation(handle));
    }
    void runWithCompletionBlock(CompletionBlock completion) override;
    static void obRegister(OBRegistry&);

private:
    using ApplicationWorkspaceOperation::ApplicationWorkspaceOperation;
};
