// vendord: the store daemon. Started on demand by the service launcher (or by
// systemd's socket activation), it serves the store's clients until the
// launcher ends it when idle, or until its device root has gone.
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBProcessInfo.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/system/PSLaunchSession.h"
#include "vendord/downloads/pipeline/DownloadPipeline.h"
#include "vendord/frame/Daemon.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <sys/stat.h>
#include <string>
#include <thread>

void obRegisterAllLibraries(OBRegistry& r);

namespace {

// No client reaches and no launcher ends a daemon whose device root has gone (the run that made it is
// over, its launcher maybe with it): it ends itself. Watched on the wall clock, since a launcher's manual
// clock may never move again. A folder made again at the root's path (by a write of this daemon's own
// between two looks, making its parents) is another root: the one it served has gone all the same.
void endWhenTheDeviceRootGoes() {
    const std::string root = OBDeviceRoot::path();
    struct stat served {};
    if (root.empty() || ::stat(root.c_str(), &served) != 0) return;
    std::thread([root, served] {
        for (;;) {
            std::this_thread::sleep_for(std::chrono::seconds(2));
            struct stat now {};
            const bool gone = ::stat(root.c_str(), &now) != 0 ? errno == ENOENT || errno == ENOTDIR
                                                              : now.st_dev != served.st_dev || now.st_ino != served.st_ino;
            if (gone) {
                VSDebugLog(2, "Daemon: Exiting, the device root has gone");
                std::_Exit(0);
            }
        }
    }).detach();
}

}  // namespace

int main(int argc, char** argv) {
    obRegisterAllLibraries(OBRegistry::shared());
    OBProcessInfo::processInfo()->setArguments(argc, argv);
    OBProcessInfo::processInfo()->setProgram("com.orivane.vendord", OBProgramKind::Daemon);
    // First: under a launcher on a manual clock, this process's time follows the launcher's.
    PSLaunchSession::shared()->checkIn();
    // The daemon's downloads transfer (unless its defaults hold them); those of tests and tools only record.
    DownloadPipeline::setTransfersEnabled(!DownloadPipeline::daemonHoldsTransfers());
    Daemon::daemon()->start();
    endWhenTheDeviceRootGoes();
    for (;;) {
        OBRunLoopRunResult result = OBRunLoop::mainRunLoop()->runInMode(OBDefaultRunLoopMode, 15, true);
        if (result != OBRunLoopRunTimedOut && result != OBRunLoopRunHandledSource) break;
    }
    VSDebugLog(2, "Daemon: Exiting");
    return 0;
}
