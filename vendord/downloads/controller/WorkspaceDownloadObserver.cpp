#include "vendord/downloads/controller/WorkspaceDownloadObserver.h"

#include "platform/core/OBRuntime.h"
#include "platform/system/PSApplicationWorkspace.h"

OB_REGISTERS(WorkspaceDownloadObserver);

Ref<WorkspaceDownloadObserver> WorkspaceDownloadObserver::make() { return adopt(new WorkspaceDownloadObserver()); }

WorkspaceDownloadObserver::~WorkspaceDownloadObserver() { stopObserving(); }

void WorkspaceDownloadObserver::startObserving() {
    if (_observing) return;
    _observing = true;
    PSApplicationWorkspace::defaultWorkspace()->addObserver(this);
}

void WorkspaceDownloadObserver::stopObserving() {
    if (!_observing) return;
    _observing = false;
    PSApplicationWorkspace::defaultWorkspace()->removeObserver(this);
}

void WorkspaceDownloadObserver::forward(const char* selector, const OBArray& arguments) {
    Ref<OBObject> delegate = _delegate.lock();
    OBSel sel = obSel(selector);
    if (delegate && obRespondsToSelector(delegate.get(), sel)) obSendBoxed(delegate.get(), sel, arguments);
}

void WorkspaceDownloadObserver::applicationInstallsDidStart(const OBArray& p) { forward("applicationInstallsDidStart:", {OBValue(p)}); }
void WorkspaceDownloadObserver::applicationInstallsDidChange(const OBArray& p) { forward("applicationInstallsDidChange:", {OBValue(p)}); }
void WorkspaceDownloadObserver::applicationInstallsDidUpdateIcon(const OBArray& p) {
    forward("applicationInstallsDidUpdateIcon:", {OBValue(p)});
}
void WorkspaceDownloadObserver::applicationsDidInstall(const OBArray& p) { forward("applicationsDidInstall:", {OBValue(p)}); }
void WorkspaceDownloadObserver::applicationsDidUninstall(const OBArray& p) { forward("applicationsDidUninstall:", {OBValue(p)}); }
void WorkspaceDownloadObserver::applicationInstallsDidPause(const OBArray& p) { forward("applicationInstallsDidPause:", {OBValue(p)}); }
void WorkspaceDownloadObserver::applicationInstallsDidResume(const OBArray& p) { forward("applicationInstallsDidResume:", {OBValue(p)}); }
void WorkspaceDownloadObserver::applicationInstallsDidCancel(const OBArray& p) { forward("applicationInstallsDidCancel:", {OBValue(p)}); }
void WorkspaceDownloadObserver::applicationInstallsDidPrioritize(const OBArray& p) {
    forward("applicationInstallsDidPrioritize:", {OBValue(p)});
}
void WorkspaceDownloadObserver::applicationInstallsArePrioritized_arePaused(const OBArray& prioritized, const OBArray& paused) {
    forward("applicationInstallsArePrioritized:arePaused:", {OBValue(prioritized), OBValue(paused)});
}

void WorkspaceDownloadObserver::obRegister(OBRegistry& r) {
    using W = WorkspaceDownloadObserver;
    r.def<W, OBObject>("WorkspaceDownloadObserver")
        .adopts("PSApplicationWorkspaceObserver")
        .exposed("startObserving", &W::startObserving)
        .exposed("stopObserving", &W::stopObserving)
        .exposed("applicationInstallsDidStart:", &W::applicationInstallsDidStart)
        .exposed("applicationInstallsDidChange:", &W::applicationInstallsDidChange)
        .exposed("applicationInstallsDidUpdateIcon:", &W::applicationInstallsDidUpdateIcon)
        .exposed("applicationsDidInstall:", &W::applicationsDidInstall)
        .exposed("applicationsDidUninstall:", &W::applicationsDidUninstall)
        .exposed("applicationInstallsDidPause:", &W::applicationInstallsDidPause)
        .exposed("applicationInstallsDidResume:", &W::applicationInstallsDidResume)
        .exposed("applicationInstallsDidCancel:", &W::applicationInstallsDidCancel)
        .exposed("applicationInstallsDidPrioritize:", &W::applicationInstallsDidPrioritize)
        .exposed("applicationInstallsArePrioritized:arePaused:", &W::applicationInstallsArePrioritized_arePaused);
}
