#pragma once
// What an observer of the application workspace hears, in any program of the
// device root: each message takes a list of application proxies. Every message
// is optional; the workspace sends only those the observer registered.

#include "platform/core/OBValue.h"


class PSApplicationWorkspaceObserver {
public:
    virtual ~PSApplicationWorkspaceObserver() = default;
    virtual void applicationInstallsDidStart(const OBArray&) {}       // "applicationInstallsDidStart:"
    virtual void applicationInstallsDidChange(const OBArray&) {}      // "applicationInstallsDidChange:"
    virtual void applicationInstallsDidUpdateIcon(const OBArray&) {}  // "applicationInstallsDidUpdateIcon:"
    virtual void applicationsDidInstall(const OBArray&) {}            // "applicationsDidInstall:"
    virtual void applicationsDidUninstall(const OBArray&) {}          // "applicationsDidUninstall:"
    virtual void applicationInstallsDidPause(const OBArray&) {}       // "applicationInstallsDidPause:"
    virtual void applicationInstallsDidResume(const OBArray&) {}      // "applicationInstallsDidResume:"
    virtual void applicationInstallsDidCancel(const OBArray&) {}      // "applicationInstallsDidCancel:"
    virtual void applicationInstallsDidPrioritize(const OBArray&) {}  // "applicationInstallsDidPrioritize:"
    // "applicationInstallsArePrioritized:arePaused:": the prioritised installs and those paused meanwhile.
    virtual void applicationInstallsArePrioritized_arePaused(const OBArray&, const OBArray&) {}

};
