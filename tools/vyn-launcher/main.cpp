// vyn-launcher: the service launcher for one device root.
//   vyn-launcher [--manual-clock] JOB.plist ...
// Without job files it loads every "*.plist" of "/etc/vyn/launcher" under the root.
// With --manual-clock its time (and its daemons') moves only by `vyn-launcherctl advance`.
// At its start, and at each `vyn-launcherctl reboot` once every job has ended, it applies a
// restore the backup agent left (RKRestoreApplier) before any job runs, as the device does at boot.
// SIGTERM or SIGINT ends every running job first, then the launcher: none of its daemons outlives it.
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/frameworks/rekeep/RKRestoreApplier.h"
#include "platform/system/PSServiceLauncher.h"
#include "tools/support/ToolArguments.h"
#include "tools/support/ToolStopSignals.h"

#include <csignal>
#include <cstdio>
#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

void obRegisterAllLibraries(OBRegistry& r);

namespace {

// Blocked from the start of main, before any thread, so only the one waiter takes them (each job's
// child clears its mask before it runs the daemon).
ToolStopSignals& stopSignals() {
    static ToolStopSignals signals;
    return signals;
}

// The boot being served, and whether a stop signal came: read and set on the main queue.
Ref<PSServiceLauncher> gServing;
std::atomic<bool> gSignalled{false};

// A restore waiting from the last run goes into place before any job can see the tree; one that
// cannot be applied is reported and stays for the next start (its journal keeps it whole).
void applyPendingRestore() {
    Ref<RKRestoreApplier> applier = RKRestoreApplier::applier();
    if (!applier->hasPendingRestore()) return;
    Ref<OBError> error;
    if (!applier->applyWithError(&error))
        std::fprintf(stderr, "vyn-launcher: the restore could not be applied: %s\n", error->localizedDescription().c_str());
}

// One boot: applies a pending restore, loads the jobs and serves until stopped.
int serveOnce(const std::vector<std::string>& jobs, bool fromFolder, bool manual, bool* reboot) {
    applyPendingRestore();
    Ref<PSServiceLauncher> launcher = PSServiceLauncher::make(manual);
    for (const auto& path : jobs) {
        Ref<OBError> error;
        if (!launcher->addJobWithContentsOfFile(path, &error)) {
            std::fprintf(stderr, "vyn-launcher: %s\n", error->localizedDescription().c_str());
            if (!fromFolder) return 1;
        }
    }
    Ref<OBError> error;
    if (!launcher->start(&error)) {
        std::fprintf(stderr, "vyn-launcher: %s\n", error->localizedDescription().c_str());
        return 1;
    }
    // Whoever started us may wait for this line before talking to the launcher.
    std::printf("ready\n");
    std::fflush(stdout);
    bool stopped = false;
    gServing = launcher;
    if (gSignalled) launcher->stop();
    launcher->setStoppedHandler([&stopped] {
        stopped = true;
        OBRunLoop::mainRunLoop()->stop();
    });
    while (!stopped) OBRunLoop::mainRunLoop()->runInMode(OBDefaultRunLoopMode, 3600, false);
    gServing = nullptr;
    *reboot = launcher->stoppedForReboot() && !gSignalled;
    return 0;
}

int serve(ToolArguments& args) {
    bool manual = false;
    std::vector<std::string> jobs;
    while (!args.atEnd()) {
        if (args.take("--manual-clock")) manual = true;
        else if (args.nextIsOption()) args.failUnexpected();
        else jobs.push_back(args.takeWord("JOB.plist"));
    }
    // A job named on the command line must load; one bad file of the folder leaves the others running.
    bool fromFolder = jobs.empty();
    if (fromFolder) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(OBDeviceRoot::hostPath("/etc/vyn/launcher"), error))
            if (entry.path().extension() == ".plist") jobs.push_back(entry.path());
    }
    ::signal(SIGPIPE, SIG_IGN);
    // The stop runs on the main queue, where the boot is served.
    std::thread([] {
        stopSignals().wait();
        obDispatchAsync(obDispatchGetMainQueue(), [] {
            gSignalled = true;
            if (gServing) gServing->stop();
        });
    }).detach();
    for (;;) {
        bool reboot = false;
        if (int status = serveOnce(jobs, fromFolder, manual, &reboot); status != 0 || !reboot) return status;
    }
}

}  // namespace

int main(int argc, char** argv) {
    stopSignals();
    obRegisterAllLibraries(OBRegistry::shared());
    return ToolArguments::run("vyn-launcher", argc, argv, serve);
}
