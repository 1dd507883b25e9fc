#pragma once
// Ends a placeholder's install phase as finished: the installed application
// takes its place, or (restore) the placeholder goes back to its state before the download.

#include "vendord/installs/ApplicationWorkspaceOperation.h"

class ApplicationWorkspaceFinishOperation : public ApplicationWorkspaceOperation {
public:
    static Ref<ApplicationWorkspaceFinishOperation> initWithApplicationHandle(const ApplicationHandle* handle) {
        return initWithApplicationHandle_isPlaceholderRestore(handle, false);
    }
    static Ref<ApplicationWorkspaceFinishOperation> initWithApplicationHandle_isPlaceholderRestore(const ApplicationHandle* handle, bool restore) {
        return adopt(new ApplicationWorkspaceFinishOperation(handle, restore));
    }
    bool isPlaceholderRestore() const noexcept { return _isPlaceholderRestore; }
    void runWithCompletionBlock(CompletionBlock completion) override;
    static void obRegister(OBRegistry&);

private:
    ApplicationWorkspaceFinishOperation(const ApplicationHandle* handle, bool restore)
        : ApplicationWorkspaceOperation(handle), _isPlaceholderRestore(restore) {}
    bool _isPlaceholderRestore;
};
