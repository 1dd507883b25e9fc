#pragma once
// The service launcher for an end-to-end test: a job for one program that
// owns a named socket, written under the current device root, and
// `vyn-launcher` started on it with a manual clock; stopped when the object goes.

#include "platform/core/OBValue.h"
#include "platform/testing/OBTestProcess.h"

#include <memory>
#include <string>

class OBTestServiceLauncher {
public:
    // `binFolder` holds vyn-launcher, vyn-launcherctl and the program. Answers once the launcher is ready
    // (`isReady()` says whether it came up).
    OBTestServiceLauncher(const std::string& binFolder, const std::string& label, const std::string& program,
                          const std::string& socketName, int idleExitInterval);
    // The launcher on the given job property lists, each written to "<Label>.plist".
    OBTestServiceLauncher(const std::string& binFolder, const std::vector<OBValue>& jobs);
    ~OBTestServiceLauncher();
    OBTestServiceLauncher(const OBTestServiceLauncher&) = delete;
    OBTestServiceLauncher& operator=(const OBTestServiceLauncher&) = delete;

    bool isReady() const noexcept { return _ready; }
    // The launcher's process, for a test that signals it.
    int pid() const noexcept { return _launcher ? _launcher->pid() : -1; }
    // Until the launcher has exited: its status (128 + the signal when one ended it).
    int wait();
    // vyn-launcherctl with the arguments, run to its end.
    OBTestProcess::Result control(std::vector<std::string> arguments) const;

private:
    void startOn(const std::vector<std::string>& jobPaths);

    std::string _bin;
    std::unique_ptr<OBTestProcess> _launcher;
    bool _ready = false;
    bool _exited = false;
};
