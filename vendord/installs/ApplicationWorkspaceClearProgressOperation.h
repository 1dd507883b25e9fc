#pragma once
// Cancels the install progress of an application's placeholder (its download was reset).

#include "vendord/installs/ApplicationWorkspaceOperation.h"

class ApplicationWorkspaceClearProgressOperation : public ApplicationWorkspaceOperation {
public:
    static Ref<ApplicationWorkspaceClearProgressOperation> initWithApplicationHandle(const ApplicationHandle* handle) {
        return adopt(new ApplicationWorkspaceClearProgressOperation(handle));
    }
    void runWithCompletionBlock(CompletionBlock completion) override;
    static void obRegister(OBRegistry&);

private:
    using ApplicationWorkspaceOperation::ApplicationWorkspaceOperation;
};
