#pragma once
// Marks an application's placeholder failed (its download failed).

#include "vendord/installs/ApplicationWorkspaceOperation.h"

class ApplicationWorkspaceFailedPlaceholderOperation : public ApplicationWorkspaceOperation {
public:
    static Ref<ApplicationWorkspaceFailedPlaceholderOperation> initWithApplicationHandle(const ApplicationHandle* handle) {
        return adopt(new ApplicationWorkspaceFailedPlaceholderOperation(handle));
    }
    void runWithCompletionBlock(CompletionBlock completion) override;
    static void obRegister(OBRegistry&);

private:
    using ApplicationWorkspaceOperation::ApplicationWorkspaceOperation;
};
