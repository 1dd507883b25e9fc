#pragma once
// Hears the application workspace's install events, from every program of the
// device, and hands them unchanged to its delegate (the download controller,
// held weakly) when the delegate answers them.

#include "platform/core/OBObject.h"
#include "platform/system/PSApplicationWorkspaceObserver.h"

class OBRegistry;

class WorkspaceDownloadObserver : public OBObject, public PSApplicationWorkspaceObserver {
public:
    static Ref<WorkspaceDownloadObserver> make();
    ~WorkspaceDownloadObserver() override;

    Ref<OBObject> delegate() const { return _delegate.lock(); }
    void setDelegate(OBObject* delegate) { _delegate = Weak<OBObject>(delegate); }
    void startObserving();
    void stopObserving();

    void applicationInstallsDidStart(const OBArray& proxies) override;
    void applicationInstallsDidChange(const OBArray& proxies) override;
    void applicationInstallsDidUpdateIcon(const OBArray& proxies) override;
    void applicationsDidInstall(const OBArray& proxies) override;
    void applicationsDidUninstall(const OBArray& proxies) override;
    void applicationInstallsDidPause(const OBArray& proxies) override;
    void applicationInstallsDidResume(const OBArray& proxies) override;
    void applicationInstallsDidCancel(const OBArray& proxies) override;
    void applicationInstallsDidPrioritize(const OBArray& proxies) override;
    void applicationInstallsArePrioritized_arePaused(const OBArray& prioritized, const OBArray& paused) override;

    static void obRegister(OBRegistry&);

private:
    WorkspaceDownloadObserver() = default;
    void forward(const char* selector, const OBArray& arguments);
    Weak<OBObject> _delegate;
    bool _observing = false;
};
