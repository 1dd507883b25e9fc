#include "vendord/downloads/database/ApplicationWorkspaceChange.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"

OB_REGISTERS(ApplicationWorkspaceChange);

Ref<ApplicationWorkspaceChange> ApplicationWorkspaceChange::initWithChangeType_applicationHandle(
    ApplicationWorkspaceChangeType type, Ref<ApplicationHandle> handle) {
    Ref<ApplicationWorkspaceChange> change = make();
    change->_changeType = type;
    change->_applicationHandle = std::move(handle);
    return change;
}

std::string ApplicationWorkspaceChange::description() const {
    return obStringWithFormat("<ApplicationWorkspaceChange: %lld %@>", (long long)_changeType,
                              _applicationHandle ? _applicationHandle->description() : std::string("(null)"));
}

void ApplicationWorkspaceChange::obRegister(OBRegistry& r) {
    r.def<ApplicationWorkspaceChange, OBObject>("ApplicationWorkspaceChange");
}
