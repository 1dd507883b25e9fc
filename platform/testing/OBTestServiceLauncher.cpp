/*
 * Writes job property lists under the device root, starts vyn-launcher on them and talks to it
 * through vyn-launcherctl. Both constructors go through writeJob and startOn; if a list cannot be
 * written no launcher starts, isReady() stays false and wait() answers -1. The destructor stops a
 * started launcher unless wait() has already collected it.
 */
#include "platform/testing/OBTestServiceLauncher.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBPropertyListSerialization.h"

#include <csignal>

namespace {

// An empty path means the write failed, and the constructors then start nothing.
std::string writeJob(const OBValue& job, const std::string& name) {
    std::string folder = OBDeviceRoot::hostPath("/etc/vyn/launcher");
    OBFileManager::defaultManager()->createDirectoryAtPath(folder, true);
    std::string jobPath = folder + "/" + name + ".plist";
    if (!OBPropertyListSerialization::writePropertyList_toFile_format_error(job, jobPath, OBPropertyListXMLFormat_v1_0, nullptr))
        return {};
    return jobPath;
}

}  // namespace

OBTestServiceLauncher::OBTestServiceLauncher(const std::string& binFolder, const std::string& label, const std::string& program,
                                             const std::string& socketName, int idleExitInterval)
    : _bin(binFolder) {
    // The names are joined without a separator, so `binFolder` must end in a slash.
    OBDictionary job{{"Label", label},
                     {"ProgramArguments", OBArray{binFolder + program}},
                     {"Sockets", OBDictionary{{socketName, socketName + ".sock"}}},
                     {"IdleExitInterval", idleExitInterval}};
    std::string jobPath = writeJob(OBValue(job), program);
    if (!jobPath.empty()) startOn({jobPath});
}

OBTestServiceLauncher::OBTestServiceLauncher(const std::string& binFolder, const std::vector<OBValue>& jobs) : _bin(binFolder) {
    std::vector<std::string> paths;
    for (const auto& job : jobs) {
        paths.push_back(writeJob(job, job["Label"].string()));
        if (paths.back().empty()) return;
    }
    startOn(paths);
}

void OBTestServiceLauncher::startOn(const std::vector<std::string>& jobPaths) {
    std::vector<std::string> arguments{_bin + "vyn-launcher", "--manual-clock"};
    arguments.insert(arguments.end(), jobPaths.begin(), jobPaths.end());
    _launcher = std::make_unique<OBTestProcess>(arguments);
    // Blocks until the launcher prints a line or closes its output; one that ends early gives ""
    // and counts as not ready.
    _ready = _launcher->readLine() == "ready";
}

OBTestServiceLauncher::~OBTestServiceLauncher() {
    if (!_launcher || _exited) return;
    // Asked, it ends its jobs first; one that cannot be asked (its socket gone with the root) is ended outright.
    if (control({"stop"}).status != 0) ::kill(_launcher->pid(), SIGTERM);
    // Collecting the child here clears its pid, so the destructor of OBTestProcess does not signal
    // it again.
    _launcher->wait();
}

int OBTestServiceLauncher::wait() {
    if (!_launcher) return -1;
    _exited = true;
    return _launcher->wait();
}

OBTestProcess::Result OBTestServiceLauncher::control(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), _bin + "vyn-launcherctl");
    return OBTestProcess::run(arguments);
}
