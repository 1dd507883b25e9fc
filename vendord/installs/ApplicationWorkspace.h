#pragma once
// The daemon's face of the device's application workspace for purchases: the
// placeholder an application shows on the home screen while it is bought and
// downloaded, installed at once through the platform's installer, and the wait
// for a download's pending placeholder installs (none is ever pending, since
// the install is done before it returns). A placeholder never replaces an
// installed application: an update keeps the application it updates.

#include "platform/core/OBObject.h"

#include <functional>

class ApplicationHandle;
class OBDispatchQueue;
class OBRegistry;

class ApplicationWorkspace : public OBObject {
public:
    static ApplicationWorkspace* defaultWorkspace();

    // True when the placeholder is on the device after the call (also when it was already).
    bool installPlaceholderForApplicationHandle(const ApplicationHandle* handle);
    // The block runs once, on the workspace's callback queue, never inside the call.
    void waitForInstallOfDownloadIdentifier_completionBlock(int64_t downloadID, std::function<void()> block);

    static void obRegister(OBRegistry&);

private:
    ApplicationWorkspace();
    Ref<OBDispatchQueue> _callbackQueue;
};
