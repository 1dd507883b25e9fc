#pragma once
// One change the application workspace must make for an application download
// (install a placeholder, cancel, finish, fail, pause, retry, update the
// placeholder), recorded in a changeset and applied after the commit.

#include "platform/core/OBObject.h"
#include "vendord/downloads/database/ApplicationHandle.h"

class OBRegistry;

enum ApplicationWorkspaceChangeType : int64_t {
    ApplicationWorkspaceChangeTypeAddPlaceholder = 0,
    ApplicationWorkspaceChangeTypeCanceled = 1,
    ApplicationWorkspaceChangeTypeFinished = 2,
    ApplicationWorkspaceChangeTypeFailed = 3,
    ApplicationWorkspaceChangeTypePaused = 4,
    ApplicationWorkspaceChangeTypeRetry = 5,
    ApplicationWorkspaceChangeTypeUpdatePlaceholder = 6,
};

class ApplicationWorkspaceChange : public OBObject {
public:
    static Ref<ApplicationWorkspaceChange> make() { return adopt(new ApplicationWorkspaceChange()); }
    static Ref<ApplicationWorkspaceChange> initWithChangeType_applicationHandle(ApplicationWorkspaceChangeType type,
                                                                               Ref<ApplicationHandle> handle);

    ApplicationWorkspaceChangeType changeType() const noexcept { return _changeType; }
    void setChangeType(ApplicationWorkspaceChangeType type) { _changeType = type; }
    ApplicationHandle* applicationHandle() const noexcept { return _applicationHandle.get(); }
    void setApplicationHandle(Ref<ApplicationHandle> handle) { _applicationHandle = std::move(handle); }
    std::string description() const override;

    static void obRegister(OBRegistry&);

private:
    ApplicationWorkspaceChange() = default;
    ApplicationWorkspaceChangeType _changeType = ApplicationWorkspaceChangeTypeAddPlaceholder;
    Ref<ApplicationHandle> _applicationHandle;
};
